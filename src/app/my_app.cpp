#include "app/my_app.h"
#include "app/qml_singletons.h"

#include "app/core/bindings/initial_binding.h"
#include "app/core/class/change_record.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/app_services.h"
#include "app/core/services/alarm_scheduler.h"
#include "app/core/services/notification_service.h"
#include "app/core/services/my_services.h"
#include "app/core/services/notice_window.h"
#include "app/core/services/session_service.h"
#include "app/core/utils/responsive_helper.h"
#include "app/core/utils/window_placement.h"
#include "app/modules/auth/views/theme/app_theme.h"
#include "app/modules/reminder/controllers/reminder_alarms.h"
#include "app/modules/settings/controllers/settings_controller.h"
#include "app/shared/widgets/qr_image_provider.h"
#include "app/routes/app_pages.h"
#include "kit/container.h"
#include "kit/folder_lock.h"
#include "kit/log.h"
#include "kit/key_value_store.h"
#include "kit/router.h"
#include "kit/translations.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJSEngine>
#include <QLocale>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>

namespace {

Q_LOGGING_CATEGORY(lcStart, "qalvorin.start")

MyApp *g_current = nullptr;

template <class T>
T *ownedByCpp(T *object)
{
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace

// The registrations qt_add_qml_module generates for the Qalvorin module.
void qml_register_types_Qalvorin();

kit::Router *RouterSingleton::create(QQmlEngine *, QJSEngine *) { return ownedByCpp(&g_current->router()); }
ChangesInDoubt *ChangesInDoubtSingleton::create(QQmlEngine *engine, QJSEngine *)
{
    // The application's, following its router; a view loaded without it gets one that never shows.
    if (!g_current)
        return new ChangesInDoubt(nullptr, engine);
    auto *told = g_current->findChild<ChangesInDoubt *>(QString(), Qt::FindDirectChildrenOnly);
    return ownedByCpp(told ? told : new ChangesInDoubt(&g_current->router(), g_current));
}
kit::Translations *TranslationsSingleton::create(QQmlEngine *, QJSEngine *) { return ownedByCpp(&g_current->translations()); }
AppTheme *AppThemeSingleton::create(QQmlEngine *, QJSEngine *) { return ownedByCpp(&AppTheme::instance()); }
ResponsiveWindow *ResponsiveHelperSingleton::create(QQmlEngine *, QJSEngine *) { return ownedByCpp(&ResponsiveWindow::instance()); }
BaseApiService *ApiSingleton::create(QQmlEngine *, QJSEngine *) { return ownedByCpp(BaseApiService::notifier()); }

MyApp::MyApp(QString initialRoute, QObject *parent) : QObject(parent), m_initialRoute(std::move(initialRoute))
{
    // This application's own tables and router, in place of any left from before.
    kit::Container &di = kit::Container::instance();
    di.remove<kit::Translations>();
    di.remove<kit::Router>();
    m_translations = di.put(std::make_unique<kit::Translations>(), true);
    m_router = di.put(std::make_unique<kit::Router>(di), true);
}

MyApp::~MyApp()
{
    if (m_placement)
        m_placement->save();
    m_placement.reset();
    m_engine.reset();
    kit::Container &di = kit::Container::instance();
    if (m_translations) {
        MyTranslation::uninstall(*m_translations);
        if (di.find<kit::Translations>() == m_translations)
            di.remove<kit::Translations>();
    }
    if (m_router && di.find<kit::Router>() == m_router)
        di.remove<kit::Router>();
    if (g_current == this)
        g_current = nullptr;
}

kit::Router &MyApp::router() { return *m_router; }

kit::Translations &MyApp::translations() { return *m_translations; }

QQuickWindow *MyApp::window() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
}


MyApp *MyApp::current() { return g_current; }

void MyApp::applyLanguage()
{
    // Date and number formats follow the supported locale of the language; Arabic lays the
    // window out right to left.
    const bool arabic = m_translations->language() == QLatin1String("ar");
    const QLocale locale(arabic ? QStringLiteral("ar_SA") : QStringLiteral("en_US"));
    QLocale::setDefault(locale);
    QGuiApplication::setLayoutDirection(m_translations->rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // The controls of the root window read its locale.
    if (QQuickWindow *root = window())
        root->setProperty("locale", locale);
}

void MyApp::registerQmlTypes()
{
    // The module's types are registered declaratively when QML first imports it; the
    // registrations live in this static library, and naming them here keeps them linked.
    [[maybe_unused]] static void (*volatile const keepLinked)() = &qml_register_types_Qalvorin;
}

bool MyApp::build()
{
    kit::Container &di = kit::Container::instance();
    g_current = this;
    // Notices raised before the window's hosts are mounted are this window's.
    NoticeWindow::setBuilding(this);
    SettingsController *settings = di.put(std::make_unique<SettingsController>());

    // The theme follows the stored dark-mode setting, never the system's preference.
    AppTheme::instance().setDark(settings->isDarkMode());
    connect(settings, &SettingsController::isDarkModeChanged, this,
            [settings] { AppTheme::instance().setDark(settings->isDarkMode()); });

    // The start locale is the stored language code alone; Arabic when none is stored.
    const QString language = keyValueStore().readString(QStringLiteral("languageCode"), QStringLiteral("ar"));
    MyTranslation::install(*m_translations);
    m_translations->setLocale(language);
    applyLanguage();
    connect(m_translations, &kit::Translations::languageChanged, this, &MyApp::applyLanguage);

    m_router->setRoutes(AppPages::routes());
    m_router->addObserver(&m_navLog);
    m_router->addObserver(&m_appNav);
    m_router->addObserver(&m_screenPopups);
    m_router->setRoutingCallback(&logRouteChange);

    registerQmlTypes();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->addImageProvider(QStringLiteral("qr"), new QrImageProvider);

    InitialBinding::dependencies();

    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Qalvorin/app/Main.qml")));
    if (m_engine->rootObjects().isEmpty())
        return false;
    ResponsiveWindow::instance().setWindow(window());
    m_screenPopups.setWindow(window());
    applyLanguage();
    // Opens within the screen's available area, at the size the user last chose.
    m_placement = std::make_unique<WindowPlacement>(window(), keyValueStore());
    m_placement->restoreAndShow();
    return m_router->offAllNamed(m_initialRoute);
}

QCoro::Task<std::unique_ptr<MyApp>> startApplication()
{
    co_await openKeyValueStore();
    co_await initialServices();
    // Changes in doubt sent before the stores knew the business, or the user's id, are the
    // signed-in user's as the stores know them now.
    SessionService::adoptChanges();
    // Reminders' alarms due while the program was closed show when the scheduler starts.
    ReminderAlarms::registerCallback(AlarmScheduler::instance());
    if (!co_await NotificationService::instance().initialize())
        co_return std::unique_ptr<MyApp>();
    auto app = std::make_unique<MyApp>(AppPages::initialRoute);
    if (!app->build())
        app.reset();
    co_return app;
}

bool holdDataFolder(kit::FolderLock &lock)
{
    const QString folder = QFileInfo(lock.path()).absolutePath();
    switch (lock.take()) {
    case kit::FolderLock::Taken::held:
        return true;
    case kit::FolderLock::Taken::notTaken:
        // Nobody holds the folder; it cannot be written, which the first screen tells with its
        // path (the record of changes in doubt finds it). Never told as another copy running.
        KIT_LOG(lcStart, QStringLiteral("⚠️ No lock can be made in the data folder, nor one left there taken over; started without it: ") + folder);
        return true;
    case kit::FolderLock::Taken::inUse:
        break;
    }
    KIT_LOG(lcStart, QStringLiteral("❌ Not started: another process (") + QString::number(lock.holder())
                         + QStringLiteral(") runs the application on the data folder ") + folder);
    // The stores, and the language chosen in them, are not read: the message is in both languages.
    kit::Translations tables;
    for (const auto &[language, table] : MyTranslation::keys())
        tables.setTable(language, table);
    QStringList told;
    for (const char *language : {"ar", "en"}) {
        tables.setLocale(QString::fromLatin1(language));
        told << tables.tr(QStringLiteral("app_already_running"), {{QStringLiteral("path"), folder}});
    }
    const QString message = told.join(QStringLiteral("\n\n"));
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    static const QStringList windowless{QStringLiteral("offscreen"), QStringLiteral("minimal"), QStringLiteral("minimalegl")};
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && !windowless.contains(QGuiApplication::platformName())) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Qalvorin"), message, QMessageBox::Ok);
        box.exec();
    }
    return false;
}
