// A small shop's business server and a receipt printer on the loopback, for running the
// application by hand (under Xvfb or on a desktop) as a cashier, a manager or a customer:
//
//   build/tests/qalvorin_demo_server --data DIR --as cashier [--register closed]
//
// signs DIR's stores in as that user, points DIR's settings at the server and prints the
// command that starts the application on them (a customer signing in again gets the code
// 482913). The personal ledger and the savings goals keep what their changes make. It serves
// until stopped; every request and every printed job is logged on standard output.
#include "app/core/services/my_services.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/store_paths.h"
#include "support/business_server.h"
#include "support/goal_store.h"
#include "support/ledger_store.h"
#include "support/loopback_printer.h"
#include "support/office_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <qcoro/qcorotask.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("data"), QStringLiteral("The application's data folder to sign in."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("as"), QStringLiteral("cashier, manager or customer (default cashier)."), QStringLiteral("user"),
                      QStringLiteral("cashier")});
    parser.addOption({QStringLiteral("register"), QStringLiteral("open or closed (default open)."), QStringLiteral("state"),
                      QStringLiteral("open")});
    parser.addOption({QStringLiteral("language"), QStringLiteral("ar or en (default ar)."), QStringLiteral("code"), QStringLiteral("ar")});
    parser.process(app);
    const QString data = parser.value(QStringLiteral("data"));
    if (data.isEmpty())
        parser.showHelp(2);
    QDir().mkpath(data);
    const QString as = parser.value(QStringLiteral("as"));

    test::BusinessServer business;
    test::LoopbackPrinter printer;
    business.servePos(parser.value(QStringLiteral("register")) != QLatin1String("closed"), printer.port());
    // The customer's ledger serves its own profile, the staff's office theirs.
    if (as == QLatin1String("customer")) {
        test::serveStaffOffice(business);
        test::servePersonal(business);
    } else {
        test::servePersonal(business);
        test::serveStaffOffice(business);
    }
    test::serveCustomerSignIn(business);
    test::serveOutsideServices(business);
    // In place of the fixed ledger and goals above: contacts, debts and goals that change.
    const test::LedgerStore ledger(business.server);
    test::GoalStore goals(business.server);
    goals.add({{"id", 7}, {"goal_name", "سيارة"}, {"start_date", "2026-01-01"}, {"end_date", "2026-12-31"},
               {"target_amount", 50000.0}, {"monthly_saving", 1000.0}, {"status", "active"}, {"transactions", kit::Json::array()}});

    // The product form's lookups, so the form opens (its saves are not served).
    const kit::Json formData = {
        {"product_types", {{{"id", "single"}, {"name", "Single"}}, {{"id", "variable"}, {"name", "Variable"}}, {{"id", "combo"}, {"name", "Combo"}}}},
        {"barcode_types", {{{"id", "C128"}, {"name", "Code 128"}}}},
        {"barcode_default", "C128"},
        {"units", {{{"id", 1}, {"name", "قطعة"}}}},
        {"categories", {{{"id", 1}, {"name", "مشروبات"}}}},
        {"taxes", {{{"id", 3}, {"name", "VAT 15%"}}}},
        {"tax_attributes", {{"3", {{"data-rate", 15}}}}},
        {"business_locations", {{{"id", 1}, {"name", "الفرع الرئيسي"}}}},
        {"settings", {{"default_unit", 1}}},
    };
    business.server.on("GET", "/api/pos/v1/product-management/form-data", 200, kit::dumpJson({{"data", formData}}));

    // The settings file that points the application at this server.
    const QString settings = QDir(data).filePath(QStringLiteral("settings.json"));
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("api_base_url"), business.baseUrl()},
                                         {QStringLiteral("reachability_host"), QStringLiteral("localhost")},
                                         {QStringLiteral("exchange_rate_base_url"), business.baseUrl()},
                                         {QStringLiteral("exchange_rate_key"), test::ratesKey()}})
                   .toJson());
    file.close();

    // The stores, signed in.
    qputenv("QALVORIN_SECURE_STORE", "file");
    kit::StorePaths::setDirectory(data);
    QCoro::waitFor(openKeyValueStore());
    keyValueStore().write(QStringLiteral("languageCode"), kit::Json(parser.value(QStringLiteral("language")).toStdString()));
    kit::Container::instance().put(QCoro::waitFor(MyServices::init()), true);
    if (as == QLatin1String("customer")) {
        test::seedCustomerSignIn();
        test::seedReminder(keyValueStore());
    } else {
        test::seedStaffSignIn(as == QLatin1String("cashier"));
    }
    test::seedReceiptPrinter(printer.port());

    std::printf("business server %s, receipt printer 127.0.0.1:%d\n", qPrintable(business.baseUrl()), printer.port());
    std::printf("start the application with:\n  QALVORIN_SECURE_STORE=file QALVORIN_DATA_DIR=%s QALVORIN_SETTINGS=%s build/src/qalvorin\n",
                qPrintable(data), qPrintable(settings));
    std::fflush(stdout);

    int seen = 0;
    int printed = 0;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        const QList<test::RecordedRequest> requests = business.server.requests();
        for (; seen < requests.size(); ++seen)
            std::printf("%s %s %s\n", qPrintable(requests[seen].method), qPrintable(requests[seen].target),
                        requests[seen].body.left(300).constData());
        const QList<QByteArray> jobs = printer.jobs();
        for (; printed < jobs.size(); ++printed)
            std::printf("printed job %d: %lld bytes\n", printed + 1, qlonglong(jobs[printed].size()));
        std::fflush(stdout);
    });
    report.start(200);
    return app.exec();
}
