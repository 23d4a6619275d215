#pragma once
// The staff home: the accounting dashboard the server computes, the signed-in user, the
// profile-completion nudge and the invoice-scanning shortcut.
#include "app/core/class/status_request.h"
#include "app/data/models/accounting/dashboard/dashboard_models.h"
#include "app/data/models/profile/user_model.h"
#include "app/data/repositories/accounting/profile/profile_repository.h"
#include "kit/container.h"

#include <QObject>
#include <QVariantList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class CustomDrawerController;
class DashboardRepository;
class MyServices;

class HomePageControllerImp : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY statusChanged)
    // The user of the drawer's header, registered with this screen's route.
    Q_PROPERTY(CustomDrawerController *drawerUser READ drawerUser CONSTANT)
    // The status the screen shows: a reply that could not be read, with no earlier figures to
    // show, is a failure rather than a page of zeros.
    Q_PROPERTY(StatusRequestNs::StatusRequest shownStatus READ shownStatus NOTIFY statusChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY dashboardChanged)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY dashboardChanged)
    Q_PROPERTY(QString incomeText READ incomeText NOTIFY dashboardChanged)
    Q_PROPERTY(QString expensesText READ expensesText NOTIFY dashboardChanged)
    Q_PROPERTY(QString profitText READ profitText NOTIFY dashboardChanged)
    Q_PROPERTY(QString invoiceCountText READ invoiceCountText NOTIFY dashboardChanged)
    Q_PROPERTY(QString outstandingDebtsText READ outstandingDebtsText NOTIFY dashboardChanged)
    Q_PROPERTY(QString activeCustomersText READ activeCustomersText NOTIFY dashboardChanged)
    Q_PROPERTY(QString dueZakatText READ dueZakatText NOTIFY dashboardChanged)
    Q_PROPERTY(QVariantList recentTransactions READ recentTransactions NOTIFY dashboardChanged)
    Q_PROPERTY(QVariantList recentInvoices READ recentInvoices NOTIFY dashboardChanged)
    Q_PROPERTY(QVariantList performanceChart READ performanceChart NOTIFY dashboardChanged)
    Q_PROPERTY(QVariantMap performanceMetrics READ performanceMetrics NOTIFY dashboardChanged)
public:
    CustomDrawerController *drawerUser() const;
    explicit HomePageControllerImp(DashboardRepository *repository);
    ~HomePageControllerImp() override;

    void onInit() override;

    StatusRequest status() const { return m_status; }
    StatusRequest shownStatus() const;
    bool hasData() const { return m_data.has_value(); }
    const std::optional<DashboardModel> &dashboardData() const { return m_data; }
    const std::optional<UserModel> &user() const { return m_user; }

    // The figures as the dashboard shows them; built from zero while there is no data.
    QString balanceText() const;
    QString incomeText() const;
    QString expensesText() const;
    QString profitText() const;
    QString invoiceCountText() const;
    QString outstandingDebtsText() const;
    QString activeCustomersText() const;
    QString dueZakatText() const;
    QVariantList recentTransactions() const;
    QVariantList recentInvoices() const;
    QVariantList performanceChart() const;
    QVariantMap performanceMetrics() const;

    QCoro::Task<void> fetchDashboardData();
    QCoro::Task<void> fetchInitialUserData();
    QCoro::Task<void> checkProfileCompletion();

    // The view's gestures.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void navigateToScanInvoice();
    // The nudge's two answers: later (snoozes it for three days), complete the profile now.
    Q_INVOKABLE void snoozeProfileNudge();
    Q_INVOKABLE void completeProfile();

Q_SIGNALS:
    void statusChanged();
    void dashboardChanged();
    void userChanged();
    // The screen shows the nudge dialog.
    void profileNudgeRequested();
    // A refresh has ended (the pull-to-refresh stops spinning).
    void refreshFinished();

private:
    void setStatus(StatusRequest status);
    QCoro::Task<void> scanInvoice();

    DashboardRepository *m_repository;
    MyServices *m_services;
    ProfileRepository m_profileRepository;
    std::optional<UserModel> m_user;
    StatusRequest m_status = StatusRequest::loading;
    std::optional<DashboardModel> m_data;
};
