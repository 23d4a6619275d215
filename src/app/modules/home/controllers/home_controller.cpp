/*
 * Loads the staff home's dashboard and the user's profile, hands the dashboard to the views as
 * ready texts and variant lists, and decides whether to ask for the profile to be completed.
 * onInit starts both loads side by side; each fills its own member, m_data or m_user, and signals
 * the change. The profile check depends on both: it waits on m_user and on the dashboard's status.
 * Coroutines hold a QPointer to the controller and stop after an await when it is gone.
 */
#include "app/modules/home/controllers/home_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/services/my_services.h"
#include "app/core/utils/after_frame.h"
#include "app/data/repositories/accounting/dashboard/dashboard_repository.h"
#include "app/modules/home/controllers/custom_drawer_controller.h"
#include "app/modules/scan_invoice/controllers/scan_invoice_controller.h"
#include "app/shared/widgets/dashboard_format.h"
#include "kit/clock.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/router.h"

#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcHome, "qalvorin.home")

const QString kProfileComplete = QStringLiteral("is_profile_complete");
const QString kSnoozeDate = QStringLiteral("profile_dialog_snooze_date");
const QString kHomeRoute = QStringLiteral("/home_view");
const QString kProfileRoute = QStringLiteral("/profile_view");
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// Local date and time without a zone designator.
QString localIsoText(const QDateTime &time) { return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

// The records of a list as the views read them.
template <class Record>
QVariantList variants(const QList<Record> &records)
{
    QVariantList list;
    for (const Record &record : records)
        list.append(record.toVariant());
    return list;
}

// Empty when there is no router, which matches neither route constant.
QString currentRoute()
{
    kit::Router *router = nav::router();
    return router ? router->currentRoute() : QString();
}

} // namespace

HomePageControllerImp::HomePageControllerImp(DashboardRepository *repository)
    : m_repository(repository), m_services(MyServices::find())
{
}

HomePageControllerImp::~HomePageControllerImp() = default;

void HomePageControllerImp::onInit()
{
    // A QCoro task runs at the call up to its first suspension, so the status has been set to
    // loading before the profile check begins.
    fetchDashboardData();
    fetchInitialUserData();
    // After the first frame: once per life of the controller.
    runAfterFrame(this, [this] { checkProfileCompletion(); });
}

void HomePageControllerImp::setStatus(StatusRequest status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

StatusRequest HomePageControllerImp::shownStatus() const
{
    // An unreadable reply counts as a full failure only while there is nothing to show; once an
    // earlier load has filled m_data, the exception status is passed on as it is.
    if (m_status == StatusRequest::serverException && !m_data)
        return StatusRequest::serverfailure;
    return m_status;
}

// Until a first load succeeds m_data is empty and the figures are formatted from zero, so the
// views always get a text.
QString HomePageControllerImp::balanceText() const { return formats::amount(m_data ? m_data->headerStats.totalBalance : 0); }
QString HomePageControllerImp::incomeText() const { return formats::compact(m_data ? m_data->headerStats.totalIncome : 0, 2); }
QString HomePageControllerImp::expensesText() const { return formats::compact(m_data ? m_data->headerStats.totalExpenses : 0, 2); }
QString HomePageControllerImp::profitText() const { return formats::compact(m_data ? m_data->headerStats.totalProfit : 0, 2); }
QString HomePageControllerImp::invoiceCountText() const { return formats::count(m_data ? m_data->quickStats.totalInvoicesCount : 0); }
QString HomePageControllerImp::outstandingDebtsText() const { return formats::compact(m_data ? m_data->quickStats.outstandingDebts : 0); }
QString HomePageControllerImp::activeCustomersText() const { return formats::count(m_data ? m_data->quickStats.activeCustomersCount : 0); }
QString HomePageControllerImp::dueZakatText() const { return formats::compact(m_data ? double(m_data->quickStats.dueZakat) : 0); }

QVariantList HomePageControllerImp::recentTransactions() const
{
    return m_data ? variants(m_data->recentTransactions) : QVariantList();
}

QVariantList HomePageControllerImp::recentInvoices() const { return m_data ? variants(m_data->recentInvoices) : QVariantList(); }

QVariantList HomePageControllerImp::performanceChart() const
{
    return m_data ? variants(m_data->performanceChart) : QVariantList();
}

QVariantMap HomePageControllerImp::performanceMetrics() const
{
    // A default-built record keeps the map in the same form before the first load.
    return m_data ? m_data->performanceMetrics.toVariant() : PerformanceMetrics().toVariant();
}

void HomePageControllerImp::refresh() { fetchDashboardData(); }

QCoro::Task<void> HomePageControllerImp::fetchDashboardData()
{
    setStatus(StatusRequest::loading);
    QPointer<HomePageControllerImp> self(this);
    const JsonResult result = co_await m_repository->getDashboardData();
    if (!self)
        co_return;
    if (result.isFailure()) {
        setStatus(result.failure());
    } else {
        const kit::Json &reply = result.value();
        const auto success = reply.is_object() ? reply.find("success") : reply.end();
        // Only a JSON boolean true counts as success; a missing field, the number 1 or the text
        // "true" ends in serverfailure.
        if (reply.is_object() && success != reply.end() && success->is_boolean() && success->get<bool>()) {
            try {
                const auto data = reply.find("data");
                if (data == reply.end() || !data->is_object())
                    throw DashboardReadError("'data' is not an object");
                // The member is assigned only after fromJson has returned, so a throw leaves the
                // earlier dashboard in place. The new data is announced before the status turns to
                // success.
                m_data = DashboardModel::fromJson(*data);
                Q_EMIT dashboardChanged();
                setStatus(StatusRequest::success);
            } catch (const std::exception &e) {
                KIT_LOG(lcHome, QStringLiteral("Error parsing dashboard data: ") + QString::fromUtf8(e.what()));
                setStatus(StatusRequest::serverException);
                Q_EMIT statusChanged(); // the shown status depends on the data as well
            }
        } else {
            setStatus(StatusRequest::serverfailure);
        }
    }
    // Sent after success and failure alike, so whoever waits for the refresh to end is released
    // either way.
    Q_EMIT refreshFinished();
}

QCoro::Task<void> HomePageControllerImp::fetchInitialUserData()
{
    QPointer<HomePageControllerImp> self(this);
    const Result<UserModel> result = co_await m_profileRepository.getProfile();
    if (!self)
        co_return;
    if (result.isSuccess()) {
        m_user = result.value();
        Q_EMIT userChanged();
    } else {
        KIT_LOG(lcHome, QStringLiteral("Failed to fetch initial user data."));
    }
}

QCoro::Task<void> HomePageControllerImp::checkProfileCompletion()
{
    kit::PreferencesStore *prefs = m_services ? &m_services->sharedPreferences() : nullptr;
    // Once the stored flag is true the check ends here, without waiting for the profile.
    if (!prefs || prefs->getBool(kProfileComplete).value_or(false))
        co_return;
    if (const std::optional<QString> snoozed = prefs->getString(kSnoozeDate)) {
        const QDateTime at = QDateTime::fromString(*snoozed, Qt::ISODateWithMs);
        if (!at.isValid())
            co_return;
        // Whole days only: 2 days and 23 hours give 2 and the nudge stays away, 72 hours give 3
        // and it may come. A snooze time ahead of the clock gives zero or less and also holds it
        // back.
        const qint64 days = at.msecsTo(kit::Clock::instance().now()) / kDayMs; // truncated towards zero
        if (days < 3)
            co_return;
    }

    QPointer<HomePageControllerImp> self(this);
    // Looks every 100 ms until the user has arrived. The dashboard's status is the second way out:
    // a failed profile load leaves m_user empty, and the wait then ends when the dashboard is no
    // longer loading.
    do {
        co_await kit::sleep(100);
        if (!self)
            co_return;
    } while (!m_user && m_status == StatusRequest::loading);
    if (!m_user)
        co_return;
    // A profile is complete when name and phone are both filled in; the flag stored here spares
    // later checks the wait.
    if (!m_user->name.isEmpty() && !m_user->phone.isEmpty()) {
        prefs->setBool(kProfileComplete, true);
        co_return;
    }
    co_await kit::sleep(1200);
    // The route is read after the pause, because the user may have moved to another page during
    // those 1.2 seconds.
    if (self && currentRoute() == kHomeRoute)
        Q_EMIT profileNudgeRequested();
}

void HomePageControllerImp::snoozeProfileNudge()
{
    // The text carries no zone, so the ISO parse in checkProfileCompletion reads it back as local
    // time, matching how it was written.
    if (m_services)
        m_services->sharedPreferences().setString(kSnoozeDate, localIsoText(kit::Clock::instance().now()));
}

void HomePageControllerImp::completeProfile()
{
    // Keeps a second profile page from being opened on top of the one already shown.
    if (currentRoute() != kProfileRoute)
        nav::toNamed(kProfileRoute);
}

void HomePageControllerImp::navigateToScanInvoice() { scanInvoice(); }

QCoro::Task<void> HomePageControllerImp::scanInvoice()
{
    // The camera page gives back the extracted invoice, or nothing when it was closed.
    QPointer<HomePageControllerImp> self(this);
    ScanInvoiceController *scanner = ScanInvoiceController::findOrPut();
    const QVariant result = co_await scanner->showCameraPage();
    // Anything but a map means there is no invoice to edit, so the editor is not opened.
    if (!self || result.typeId() != QMetaType::QVariantMap)
        co_return;
    KIT_LOG(lcHome, QStringLiteral("Opening the invoice editor with the scanned invoice"));
    nav::toNamed(QStringLiteral("/AddInvoiceView"), ScanInvoiceController::withBuyerName(result.toMap()));
}

CustomDrawerController *HomePageControllerImp::drawerUser() const
{
    // Looked up at each call and not stored; under the lazy registration of HomePageBindings the
    // first lookup is what builds the drawer's controller.
    return kit::Container::instance().find<CustomDrawerController>();
}
