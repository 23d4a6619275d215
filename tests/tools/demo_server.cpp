// A small shop's business server and a receipt printer on the loopback, for running the
// application by hand (under Xvfb or on a desktop) as a cashier, a manager or a customer:
//
//   build/tests/qalvorin_demo_server --data DIR --as cashier [--register closed]
//
// signs DIR's stores in as that user, points DIR's settings at the server and prints the
// command that starts the application on them (a customer signing in again gets the code
// 482913). The personal ledger and the savings goals keep what their changes make. It serves
// until stopped; every request and every printed job is logged on standard output. A staff
// member who signs out can sign in again with any name and password.
//
// The register opens, and Close Shift closes it (its cash box offers the close). Lines typed on
// its standard input play a doubt by hand, on the next request to METHOD PATH (the path as
// logged, without the query, e.g. /api/pos/v1/cash-register/close):
//   lose METHOD PATH      the change is made, its answer is lost (the connection closes)
//   drop METHOD PATH      the answer is lost before the change is made (it is not made)
//   late MS METHOD PATH   the answer comes MS milliseconds late
//   close-register        the register is closed as another till closes it (the shift's
//                         cash counted 99.50, "closed at another till")
// Each command is answered with a line starting "demo:".
#include "app/core/services/my_services.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/store_paths.h"
#include "support/answer_faults.h"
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
#include <QSocketNotifier>
#include <QTextStream>
#include <QTime>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <qcoro/qcorotask.h>

namespace {

// The register as the server keeps it: open with the day's sales until closed; a register opened
// after a close is a new one, its shift empty.
struct DemoRegister {
    std::mutex guard;
    qint64 id = 3;
    bool open = true;
    double opening = 150;
    bool closedOnce = false;
    kit::Json lastShift;
};

test::ScriptedReply answer(int status, const kit::Json &body) { return test::ScriptedReply{status, kit::dumpJson(body)}; }

// Closes the register with those figures (the guard held); after the first close the shift
// report is the demo's own.
void closeRegister(test::BusinessServer &business, const std::shared_ptr<DemoRegister> &reg, double cash, const std::string &note)
{
    reg->open = false;
    reg->lastShift = {{"register_id", reg->id}, {"status", "close"}, {"user_name", "ali"}, {"location_name", "الفرع الرئيسي"},
                      {"open_time", "2026-01-01 08:00:00"}, {"close_time", QTime::currentTime().toString(QStringLiteral("HH:mm")).toStdString()},
                      {"cash_in_hand", reg->opening}, {"closing_amount", cash}, {"closing_note", note},
                      {"expected_cash_balance", reg->opening}, {"expected_network_balance", 0}};
    if (reg->closedOnce)
        return;
    reg->closedOnce = true;
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/details"), [reg](const test::RecordedRequest &) {
        const std::lock_guard lock(reg->guard);
        const kit::Json shift = reg->open ? kit::Json{{"register_id", reg->id}, {"status", "open"}, {"user_name", "ali"},
                                                      {"location_name", "الفرع الرئيسي"}, {"open_time", "2026-01-01 08:00:00"},
                                                      {"cash_in_hand", reg->opening}, {"expected_cash_balance", reg->opening},
                                                      {"expected_network_balance", 0}}
                                          : reg->lastShift;
        return answer(200, {{"success", true}, {"data", shift}});
    });
}

void serveTheRegister(test::BusinessServer &business, const std::shared_ptr<DemoRegister> &reg)
{
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), [reg](const test::RecordedRequest &) {
        const std::lock_guard lock(reg->guard);
        const kit::Json data = reg->open ? kit::Json{{"register", {{"id", reg->id}, {"status", "open"}, {"cash_in_hand", reg->opening},
                                                                   {"opened_by", {{"id", test::kCashierUserId}, {"name", "ali"}}}}},
                                                     {"permissions", {"close_cash_register"}}}
                                         : kit::Json{{"register", nullptr}, {"is_open", false}, {"status", "closed"}};
        return answer(200, {{"success", true}, {"data", data}});
    });
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/open"), [reg](const test::RecordedRequest &request) {
        const kit::Json body = test::jsonBody(request);
        const std::lock_guard lock(reg->guard);
        if (reg->open)
            return answer(422, {{"success", false}, {"message", "There is already an open cash register"}});
        reg->open = true;
        ++reg->id;
        reg->opening = body.is_object() ? body.value("initial_amount", 0.0) : 0.0;
        return answer(200, {{"success", true}, {"data", {{"id", reg->id}, {"status", "open"}}}});
    });
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/close"), [&business, reg](const test::RecordedRequest &request) {
        const kit::Json body = test::jsonBody(request);
        const std::lock_guard lock(reg->guard);
        if (!reg->open)
            return answer(422, {{"success", false}, {"message", "There is no open cash register"}});
        closeRegister(business, reg, body.is_object() ? body.value("closing_amount", 0.0) : 0.0,
                      body.is_object() ? body.value("closing_note", std::string()) : std::string());
        return answer(200, {{"success", true}, {"data", {{"id", reg->id}, {"status", "close"}}}});
    });
}

// One line of standard input carried out; what is said back.
QString command(test::BusinessServer &business, const std::shared_ptr<DemoRegister> &reg, const QString &line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    if (verb == QLatin1String("close-register")) {
        const std::lock_guard lock(reg->guard);
        if (!reg->open)
            return QStringLiteral("the register is not open");
        closeRegister(business, reg, 99.5, "closed at another till");
        return QStringLiteral("register #%1 closed as by another till").arg(reg->id);
    }
    const bool late = verb == QLatin1String("late");
    const int lateMs = late ? words.value(1).toInt() : 0;
    const QStringList target = words.mid(late ? 2 : 1);
    if ((verb == QLatin1String("lose") || verb == QLatin1String("drop") || (late && lateMs > 0)) && target.size() == 2) {
        const QString method = target[0].toUpper();
        const test::AnswerFault fault = verb == QLatin1String("lose")   ? test::AnswerFault::lostAfterMade
                                        : verb == QLatin1String("drop") ? test::AnswerFault::lostBeforeMade
                                                                        : test::AnswerFault::late;
        test::faultNextAnswer(business.server, method, target[1], fault, lateMs);
        return QStringLiteral("the next answer to %1 %2: %3").arg(method, target[1], line.section(QLatin1Char(' '), 0, late ? 1 : 0));
    }
    return QStringLiteral("unknown command \"%1\" (lose METHOD PATH | drop METHOD PATH | late MS METHOD PATH | close-register)").arg(line);
}

} // namespace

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
    // A staff member signing in again (any name and password) is the demo's user.
    if (as != QLatin1String("customer"))
        business.server.on("POST", "/api/v1/employee/login", 200,
                           kit::dumpJson({{"success", true}, {"token", "demo-token"},
                                          {"role", {{"id", 2}, {"name", as == QLatin1String("cashier") ? "Cashier" : "Admin"}}},
                                          {"user", {{"id", as == QLatin1String("cashier") ? test::kCashierUserId : test::kManagerUserId}}},
                                          {"is_cashier", as == QLatin1String("cashier")}}));
    test::serveOutsideServices(business);
    // In place of the fixed ledger and goals above: contacts, debts and goals that change.
    const test::LedgerStore ledger(business.server);
    test::GoalStore goals(business.server);
    goals.add({{"id", 7}, {"goal_name", "سيارة"}, {"start_date", "2026-01-01"}, {"end_date", "2026-12-31"},
               {"target_amount", 50000.0}, {"monthly_saving", 1000.0}, {"status", "active"}, {"transactions", kit::Json::array()}});

    // The register, which the till can close and another till can close too.
    const auto registerState = std::make_shared<DemoRegister>();
    serveTheRegister(business, registerState);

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

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            commands.setEnabled(false); // standard input closed: no more commands
            return;
        }
        static QByteArray pending;
        pending.append(buffer, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (!line.isEmpty())
                std::printf("demo: %s\n", qPrintable(command(business, registerState, line)));
        }
        std::fflush(stdout);
    });
    return app.exec();
}
