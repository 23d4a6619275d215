#include "support/pos_fixture.h"

#include "app/core/services/snackbar_service.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace test {

PosProductModel makeProduct(qint64 variationId, double price, std::optional<double> taxRate)
{
    PosProductModel p;
    p.id = variationId;
    p.productId = variationId + 1000;
    p.variationId = variationId;
    p.name = QStringLiteral("Product %1").arg(variationId);
    p.sellingPrice = price;
    p.taxRate = taxRate;
    p.sellingPriceIncTax = taxRate ? price * (1 + *taxRate / 100) : price;
    if (taxRate)
        p.taxId = 1;
    return p;
}

PosModifierSet makeModifierSet(qint64 setId, const QList<QPair<qint64, double>> &options)
{
    PosModifierSet set;
    set.id = setId;
    set.name = QStringLiteral("Set %1").arg(setId);
    for (const auto &[id, price] : options) {
        PosModifierVariation option;
        option.id = id;
        option.name = QStringLiteral("Option %1").arg(id);
        option.sellPrice = price;
        option.parentSetId = setId;
        option.parentSetName = set.name;
        set.variations << option;
    }
    return set;
}

kit::Json ruleJson(qint64 id, const QString &name, qint64 priority, const QString &type, double amount, const kit::Json &extra)
{
    kit::Json rule = {{"id", id},
                      {"name", name.toStdString()},
                      {"priority", priority},
                      {"discount_type", type.toStdString()},
                      {"discount_amount", amount},
                      {"is_active", 1}};
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it)
            rule[it.key()] = it.value();
    return rule;
}

PosFixture::PosFixture() : env(server.baseUrl()) { SnackbarService::resetDuplicateGuard(); }

PosFixture::~PosFixture() = default;

void PosFixture::answer(const char *method, const QString &path, const kit::Json &body, int status)
{
    server.on(QString::fromLatin1(method), QStringLiteral("/api/pos/v1") + path, status, kit::dumpJson(body));
}

kit::Json PosFixture::envelope(const kit::Json &data) { return {{"success", true}, {"data", data}}; }

QList<RecordedRequest> PosFixture::requestsTo(const char *method, const QString &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : server.requests())
        if (request.method == QLatin1String(method) && request.path == QStringLiteral("/api/pos/v1") + path)
            out << request;
    return out;
}

kit::Json PosFixture::bodyOf(const RecordedRequest &request) { return kit::parseJson(request.body).value_or(kit::Json()); }

bool PosFixture::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace test
