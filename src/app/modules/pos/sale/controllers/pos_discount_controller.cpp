#include "app/modules/pos/sale/controllers/pos_discount_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/pos_discount_rules.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "kit/log.h"

#include <QLocale>
#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcDiscount, "qalvorin.pos.discount")
const QString kFormRoute = QStringLiteral("/pos/discounts/form");

void say(const QString &message) { KIT_LOG(lcDiscount, message); }

QString optionalText(const std::optional<qint64> &value) { return value ? QString::number(*value) : QStringLiteral("null"); }

using Rules = QList<PosDiscountModel>;

// A rule's print for a look: its name, or whether it is active, as the look's parameters ask
// ("print": "name" or "active"); what is sent is printed the same way.
QString rulePrint(const QString &name) { return QStringLiteral("name:") + name; }
QString rulePrint(bool active) { return active ? QStringLiteral("active") : QStringLiteral("inactive"); }

// A field of a rule as an update sets it, the same whether read from what is sent or from what
// the server lists: dates to the minute, the products as their sorted ids; empty for a field an
// update does not set.
QString ruleField(const PosDiscountModel &rule, const QString &field)
{
    const auto id = [](const std::optional<qint64> &value) { return value ? QString::number(*value) : QString(); };
    const auto minute = [](const std::optional<QString> &text) { return text.value_or(QString()).replace(QLatin1Char('T'), QLatin1Char(' ')).left(16); };
    if (field == QLatin1String("name"))
        return rule.name;
    if (field == QLatin1String("discount_type"))
        return rule.discountType;
    if (field == QLatin1String("discount_amount"))
        return PosDiscountController::amountText(rule.discountAmount);
    if (field == QLatin1String("priority"))
        return QString::number(rule.priority);
    if (field == QLatin1String("is_active"))
        return rulePrint(rule.isActive);
    if (field == QLatin1String("applicable_in_cg"))
        return rule.applicableInCg ? QStringLiteral("cg") : QString();
    if (field == QLatin1String("location_id"))
        return id(rule.locationId);
    if (field == QLatin1String("brand_id"))
        return id(rule.brandId);
    if (field == QLatin1String("category_id"))
        return id(rule.categoryId);
    if (field == QLatin1String("spg"))
        return id(rule.spg);
    if (field == QLatin1String("starts_at"))
        return minute(rule.startsAt);
    if (field == QLatin1String("ends_at"))
        return minute(rule.endsAt);
    QStringList products = PosDiscountRules::variationKeyTexts(rule);
    products.sort();
    return products.join(QLatin1Char(','));
}

// The fields of a rule an update of `body` sets.
QStringList fieldsSetBy(const kit::Json &body)
{
    static const QStringList known = {QStringLiteral("name"),        QStringLiteral("discount_type"), QStringLiteral("discount_amount"),
                                      QStringLiteral("priority"),    QStringLiteral("is_active"),     QStringLiteral("applicable_in_cg"),
                                      QStringLiteral("location_id"), QStringLiteral("brand_id"),      QStringLiteral("category_id"),
                                      QStringLiteral("spg"),         QStringLiteral("starts_at"),     QStringLiteral("ends_at"),
                                      QStringLiteral("variation_ids")};
    QStringList fields;
    for (const QString &field : known)
        if (body.contains(field.toStdString()))
            fields << field;
    return fields;
}

// A rule's print by `fields`: what an update of them sets.
QString rulePrint(const PosDiscountModel &rule, const QStringList &fields)
{
    kit::Json printed = kit::Json::array();
    for (const QString &field : fields)
        printed.push_back(ruleField(rule, field).toStdString());
    return kit::dumpJsonText(printed);
}

// How a look prints the rules it reads: by name, by whether they are active, or by the fields an
// update sets (its parameters: "print" and, for an update, "fields").
struct RulePrint {
    QString by;
    QStringList fields;

    static RulePrint of(const kit::Json &params)
    {
        RulePrint print{QString::fromStdString(params.value("print", std::string())), {}};
        for (const std::string &field : params.value("fields", std::vector<std::string>()))
            print.fields << QString::fromStdString(field);
        return print;
    }
    QString of(const PosDiscountModel &rule) const
    {
        if (by == QLatin1String("name"))
            return rulePrint(rule.name);
        if (by == QLatin1String("fields"))
            return rulePrint(rule, fields);
        return rulePrint(rule.isActive);
    }
};

QCoro::Task<std::optional<ListedRecords>> listedRules(PosDiscountRepository repository, RulePrint print)
{
    const std::optional<Rules> rules = co_await valueOrNone(repository.getDiscounts());
    if (!rules)
        co_return std::nullopt;
    ListedRecords records;
    for (const PosDiscountModel &rule : *rules)
        records << ListedRecord{rule.id, print.of(rule)};
    co_return records;
}

const QString kRules = QStringLiteral("pos-discounts");

ListedReader rulesBy(const char *print) { return ListedReader{kRules, {{"print", print}}}; }

} // namespace

PosDiscountListModel::PosDiscountListModel(QObject *parent)
    : kit::RecordListModel<PosDiscountModel>(
          {
              {"ruleId", [](const PosDiscountModel &r) { return QVariant(r.id); }},
              {"name", [](const PosDiscountModel &r) { return QVariant(r.name); }},
              {"discountType", [](const PosDiscountModel &r) { return QVariant(r.discountType); }},
              {"discountAmount", [](const PosDiscountModel &r) { return QVariant(r.discountAmount); }},
              {"amountText", [](const PosDiscountModel &r) { return QVariant(PosDiscountController::amountText(r.discountAmount)); }},
              {"isPercentage", [](const PosDiscountModel &r) { return QVariant(r.discountType == QLatin1String("percentage")); }},
              {"priority", [](const PosDiscountModel &r) { return QVariant(r.priority); }},
              {"startsAt", [](const PosDiscountModel &r) { return kit::variantOf(r.startsAt); }},
              {"endsAt", [](const PosDiscountModel &r) { return kit::variantOf(r.endsAt); }},
              {"isActive", [](const PosDiscountModel &r) { return QVariant(r.isActive); }},
              {"applicableInCg", [](const PosDiscountModel &r) { return QVariant(r.applicableInCg); }},
              {"brand", [](const PosDiscountModel &r) { return kit::variantOf(r.brand); }},
              {"category", [](const PosDiscountModel &r) { return kit::variantOf(r.category); }},
              {"location", [](const PosDiscountModel &r) { return kit::variantOf(r.location); }},
          },
          parent)
{
}

PosDiscountController::PosDiscountController(kit::Container &container, QObject *parent)
    : QObject(parent), m_repository(registeredOrDefault<PosDiscountRepository>(container))
{
    // A look at a rule in doubt after a restart reads the rules through this reader.
    listed_readers::add(kRules, [](const kit::Json &params) -> ListedRecordsRead {
        return [print = RulePrint::of(params)] {
            return listedRules(registeredOrDefault<PosDiscountRepository>(kit::Container::instance()), print);
        };
    });
}

void PosDiscountController::onInit() { getDiscounts(); }

void PosDiscountController::setStatus(StatusRequest status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusRequestChanged();
}

QString PosDiscountController::amountText(double amount)
{
    QString text = QString::number(amount, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

QCoro::Task<void> PosDiscountController::getDiscounts()
{
    QPointer<PosDiscountController> self(this);
    say(QStringLiteral("📡 DISCOUNTS: Fetching discounts started"));
    setStatus(StatusRequest::loading);
    const Result<QList<PosDiscountModel>> result = co_await m_repository.getDiscounts();
    if (!self)
        co_return;
    if (result.isFailure()) {
        say(QStringLiteral("❌ DISCOUNTS: Failed to load: ") + statusText(result.failure()));
        setStatus(result.failure());
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_load_discounts"));
        co_return;
    }
    const QList<PosDiscountModel> &rules = result.value();
    say(QStringLiteral("✅ DISCOUNTS: Loaded ") + QString::number(rules.size()) + QStringLiteral(" discounts"));
    for (const PosDiscountModel &rule : rules) {
        say(QStringLiteral("   🎁 Discount matching: ") + rule.name + QStringLiteral(" (Active: ")
            + (rule.isActive ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", Type: ") + rule.discountType
            + QStringLiteral(", Amount: ") + amountText(rule.discountAmount) + QStringLiteral(")"));
        if (rule.variations && rule.variations->is_array() && !rule.variations->empty())
            say(QStringLiteral("      - Variations: ") + kit::dumpJsonText(*rule.variations));
        if (rule.categoryId)
            say(QStringLiteral("      - Category ID: ") + optionalText(rule.categoryId));
        if (rule.brandId)
            say(QStringLiteral("      - Brand ID: ") + optionalText(rule.brandId));
    }
    setStatus(StatusRequest::success);
    m_discounts.replace(PosDiscountRules::byPriority(rules));
    updateMapping();
}

void PosDiscountController::updateMapping()
{
    m_variationDiscounts.clear();
    m_categoryDiscounts.clear();
    m_brandDiscounts.clear();
    const QDateTime now = pos::now();
    for (const PosDiscountModel &rule : PosDiscountRules::byPriority(m_discounts.items())) {
        if (!rule.isActive || !PosDiscountRules::isWithinWindow(rule, now))
            continue;
        for (const QString &key : PosDiscountRules::variationKeyTexts(rule)) {
            const std::optional<qint64> id = pos::parseInteger(key);
            if (id && !m_variationDiscounts.contains(*id))
                m_variationDiscounts.insert(*id, rule);
        }
        if (rule.categoryId && *rule.categoryId != 0 && !m_categoryDiscounts.contains(*rule.categoryId))
            m_categoryDiscounts.insert(*rule.categoryId, rule);
        if (rule.brandId && *rule.brandId != 0 && !m_brandDiscounts.contains(*rule.brandId))
            m_brandDiscounts.insert(*rule.brandId, rule);
    }
    say(QStringLiteral("⚡ DISCOUNTS: Mapping updated. Variations: ") + QString::number(m_variationDiscounts.size())
        + QStringLiteral(", Categories: ") + QString::number(m_categoryDiscounts.size()) + QStringLiteral(", Brands: ")
        + QString::number(m_brandDiscounts.size()));
}

QCoro::Task<GuardedChange<Result<PosDiscountModel>>> PosDiscountController::saveDiscount(kit::Json body, std::optional<qint64> id)
{
    QPointer<PosDiscountController> self(this);
    const nav::Screen form = nav::Screen::onTop();
    setStatus(StatusRequest::loading);
    const QString name = QString::fromStdString(body.value("name", std::string()));
    const ChangeKey key(formArea(id), name);
    ChangeProbe<ListedRecords> probe;
    if (id) {
        // An update in doubt shows as the rule holding every field it sets.
        const QStringList fields = fieldsSetBy(body);
        const RulePrint print{QStringLiteral("fields"), fields};
        const std::optional<PosDiscountModel> sent = PosDiscountModel::fromJson(body);
        std::vector<std::string> fieldNames;
        for (const QString &field : fields)
            fieldNames.push_back(field.toStdString());
        probe = change_probe::holds({ListedRecord{*id, sent ? rulePrint(*sent, fields) : QString()}},
                                    ListedReader{kRules, {{"print", "fields"}, {"fields", fieldNames}}},
                                    [repository = m_repository, print]() { return listedRules(repository, print); });
    } else {
        // A new rule in doubt shows as a rule of its name that was not there before; another till
        // may have made a like one, so the rule found is named for the user to say.
        probe = change_probe::added(rulePrint(name), rulesBy("name"),
                                    [repository = m_repository]() { return listedRules(repository, RulePrint{QStringLiteral("name"), {}}); });
    }
    const auto sendRule = [repository = m_repository, body, id]() mutable {
        return id ? repository.updateDiscount(int(*id), body) : repository.createDiscount(body);
    };
    const GuardedChange<Result<PosDiscountModel>> change = co_await m_changes.send(key, probe, sendRule);
    if (!self)
        co_return change;
    switch (change.outcome) {
    case ChangeOutcome::refused:
        if (change.refusedAndTold()) {
            // Kept back by the guard, which told why: one refusal, one message.
            setStatus(StatusRequest::success);
            co_return change;
        }
        setStatus(StatusRequest::failure);
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_save_discount"));
        co_return change;
    case ChangeOutcome::unknown:
    case ChangeOutcome::earlierFoundDone:
        // Never "failed": the rule may have been saved (or an earlier one was, and this one
        // waits for a press of its own). The form stays; the rules show what the server holds.
        m_notice.tell(change);
        co_await getDiscounts();
        co_return change;
    case ChangeOutcome::foundDone:
        m_notice.tell(change);
        co_await getDiscounts();
        // The form goes last (its controller, awaiting this, ends its press before the event
        // loop deletes it).
        form.leave();
        co_return change;
    case ChangeOutcome::onItsWay:
        // The save on its way tells what becomes of it.
        co_return change;
    case ChangeOutcome::done:
        break;
    }
    setStatus(StatusRequest::success);
    if (!id) {
        m_discounts.append(change.answer.value());
    } else {
        const QList<PosDiscountModel> &rules = m_discounts.items();
        for (int row = 0; row < rules.size(); ++row) {
            if (rules[row].id == *id) {
                m_discounts.set(row, change.answer.value());
                break;
            }
        }
    }
    feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("discount_saved_successfully"));
    updateMapping();
    form.leave();
    co_return change;
}

QCoro::Task<bool> PosDiscountController::deleteDiscount(qint64 id)
{
    QPointer<PosDiscountController> self(this);
    // A deletion in doubt shows as the rule gone from the rules.
    const ChangeProbe<ListedRecords> probe =
        change_probe::removed(id, rulesBy("active"), [repository = m_repository]() { return listedRules(repository, RulePrint{}); });
    const auto sendDeletion = [repository = m_repository, id]() { return repository.deleteDiscount(int(id)); };
    const QString key = QStringLiteral("discount/delete/%1").arg(id);
    const GuardedChange<Result<bool>> change = co_await m_changes.send(key, probe, sendDeletion);
    if (!self)
        co_return false;
    switch (change.outcome) {
    case ChangeOutcome::earlierFoundDone: // not met: every attempt here is the same change
    case ChangeOutcome::refused:
        // Kept back by the guard, which told why: one refusal, one message.
        if (!change.refusedAndTold())
            feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_delete_discount"));
        co_return false;
    case ChangeOutcome::unknown:
        // Never "failed": the rule may be gone. The rules show what the server holds.
        m_notice.tell(change);
        co_await getDiscounts();
        co_return false;
    case ChangeOutcome::onItsWay:
        // The deletion on its way tells what becomes of it.
        co_return false;
    case ChangeOutcome::foundDone:
    case ChangeOutcome::done:
        break;
    }
    m_discounts.removeIf([id](const PosDiscountModel &rule) { return rule.id == id; });
    if (change.outcome == ChangeOutcome::done)
        feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("discount_deleted_successfully"));
    else
        m_notice.tell(change);
    co_return true;
}

QCoro::Task<void> PosDiscountController::toggleStatus(PosDiscountModel rule)
{
    QPointer<PosDiscountController> self(this);
    int row = -1;
    const QList<PosDiscountModel> &rules = m_discounts.items();
    for (int i = 0; i < rules.size(); ++i) {
        if (rules[i].id == rule.id) {
            row = i;
            break;
        }
    }
    std::optional<PosDiscountModel> before;
    if (row >= 0) {
        before = rules[row];
        PosDiscountModel flipped = *before;
        flipped.isActive = !flipped.isActive;
        m_discounts.set(row, flipped);
    }
    // A switch in doubt shows as the rule in the state it was switched to (a second switch
    // would turn it back).
    const bool wanted = !rule.isActive;
    const qint64 id = rule.id;
    const ChangeProbe<ListedRecords> probe = change_probe::holds({ListedRecord{id, rulePrint(wanted)}}, rulesBy("active"),
                                                                 [repository = m_repository]() { return listedRules(repository, RulePrint{}); });
    const auto sendSwitch = [repository = m_repository, id]() { return repository.toggleDiscountActive(int(id)); };
    const QString key = QStringLiteral("discount/toggle/%1/%2").arg(id).arg(wanted);
    const GuardedChange<Result<bool>> change = co_await m_changes.send(key, probe, sendSwitch);
    if (!self)
        co_return;
    if (change.outcome == ChangeOutcome::done) {
        feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("status_updated_successfully"));
        co_return;
    }
    // A load may have replaced the list meanwhile: the rule goes back only where it still stands.
    if (change.outcome != ChangeOutcome::foundDone && before && m_discounts.contains(row) && m_discounts.at(row).id == before->id)
        m_discounts.set(row, *before);
    // The switch on its way tells what becomes of it.
    if (change.onItsWay())
        co_return;
    if (change.outcome == ChangeOutcome::refused) {
        // Kept back by the guard, which told why: one refusal, one message.
        if (!change.refusedAndTold())
            feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_update_status"));
        co_return;
    }
    // Never "failed": the rules show what the server holds (the rule as it was until then).
    m_notice.tell(change);
    co_await getDiscounts();
}

QString PosDiscountController::formArea(std::optional<qint64> id)
{
    return id ? QStringLiteral("discount/update/%1").arg(*id) : QStringLiteral("discount/new");
}

void PosDiscountController::refresh() { getDiscounts(); }

void PosDiscountController::toggleStatusAt(int row)
{
    if (m_discounts.contains(row))
        toggleStatus(m_discounts.at(row));
}

void PosDiscountController::deleteDiscountById(qint64 id) { deleteDiscount(id); }

void PosDiscountController::openNewForm() { nav::toNamed(kFormRoute); }

void PosDiscountController::openEditForm(int row)
{
    if (m_discounts.contains(row))
        nav::toNamed(kFormRoute, QVariant::fromValue(m_discounts.at(row)));
}
