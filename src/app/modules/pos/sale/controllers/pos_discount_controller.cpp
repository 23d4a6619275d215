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

QCoro::Task<std::optional<ListedRecords>> listedRules(PosDiscountRepository repository, bool byName)
{
    const std::optional<Rules> rules = co_await valueOrNone(repository.getDiscounts());
    if (!rules)
        co_return std::nullopt;
    ListedRecords records;
    for (const PosDiscountModel &rule : *rules)
        records << ListedRecord{rule.id, byName ? rulePrint(rule.name) : rulePrint(rule.isActive)};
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
        const bool byName = params.value("print", std::string()) == "name";
        return [byName] { return listedRules(registeredOrDefault<PosDiscountRepository>(kit::Container::instance()), byName); };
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

QCoro::Task<void> PosDiscountController::saveDiscount(kit::Json body, std::optional<qint64> id)
{
    QPointer<PosDiscountController> self(this);
    setStatus(StatusRequest::loading);
    ChangeKey key;
    GuardedChange<Result<PosDiscountModel>> change;
    if (id) {
        // Saving the same rule again changes nothing more: an update in doubt is sent again.
        ChangeProbe<Rules> probe;
        probe.read = [repository = m_repository]() { return valueOrNone(repository.getDiscounts()); };
        probe.known = [] { return std::optional<Rules>(Rules()); };
        probe.appeared = [](const std::optional<Rules> &, const Rules &) { return Appeared::no; };
        auto sendUpdate = [repository = m_repository, body, ruleId = int(*id)]() mutable { return repository.updateDiscount(ruleId, body); };
        key = ChangeKey(QStringLiteral("discount/update/%1").arg(*id), QString::fromStdString(body.value("name", std::string())));
        change = co_await m_changes.send(key, probe, sendUpdate);
    } else {
        // A new rule in doubt shows as a rule of its name that was not there before; this
        // screen takes it without asking.
        const QString name = QString::fromStdString(body.value("name", std::string()));
        ChangeProbe<ListedRecords> probe = change_probe::added(rulePrint(name), rulesBy("name"),
                                                               [repository = m_repository]() { return listedRules(repository, true); });
        probe.taken = nullptr;
        const auto sendRule = [repository = m_repository, body]() { return repository.createDiscount(body); };
        key = ChangeKey(QStringLiteral("discount/new"), name);
        change = co_await m_changes.send(key, probe, sendRule);
    }
    if (!self)
        co_return;
    switch (change.outcome) {
    case ChangeOutcome::refused:
        setStatus(StatusRequest::failure);
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_save_discount"));
        co_return;
    case ChangeOutcome::unknown:
    case ChangeOutcome::earlierFoundDone:
        // Never "failed": the rule may have been saved (or an earlier one was, and this one
        // waits for a press of its own). The form stays; the rules show what the server holds.
        m_notice.tell(change);
        co_await getDiscounts();
        co_return;
    case ChangeOutcome::foundDone:
        m_notice.tell(change);
        nav::back();
        co_await getDiscounts();
        co_return;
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
    nav::back();
    feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("discount_saved_successfully"));
    updateMapping();
}

QCoro::Task<bool> PosDiscountController::deleteDiscount(qint64 id)
{
    QPointer<PosDiscountController> self(this);
    // A deletion in doubt shows as the rule gone from the rules.
    const ChangeProbe<ListedRecords> probe =
        change_probe::removed(id, rulesBy("active"), [repository = m_repository]() { return listedRules(repository, false); });
    const auto sendDeletion = [repository = m_repository, id]() { return repository.deleteDiscount(int(id)); };
    const QString key = QStringLiteral("discount/delete/%1").arg(id);
    const GuardedChange<Result<bool>> change = co_await m_changes.send(key, probe, sendDeletion);
    if (!self)
        co_return false;
    switch (change.outcome) {
    case ChangeOutcome::earlierFoundDone: // not met: every attempt here is the same change
    case ChangeOutcome::refused:
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_delete_discount"));
        co_return false;
    case ChangeOutcome::unknown:
        // Never "failed": the rule may be gone. The rules show what the server holds.
        m_notice.tell(change);
        co_await getDiscounts();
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
                                                                 [repository = m_repository]() { return listedRules(repository, false); });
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
    if (change.outcome == ChangeOutcome::refused) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_update_status"));
        co_return;
    }
    // Never "failed": the rules show what the server holds (the rule as it was until then).
    m_notice.tell(change);
    co_await getDiscounts();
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
