/*
 * Renders HTML off screen in the browser engine and limits what pages may fetch. ServerOrigin
 * judges an address, and an interceptor applies that judgement to a whole profile: the
 * rasterizer's own and the default one of Qt Quick. createPage() puts a page on the rasterizer's
 * profile; load() fills it, a signal reports the result, and then evaluate(), resize() and
 * screenshot() work on what was loaded. An interceptor copies the origin when it is made, so a
 * later change of the setting does not reach it.
 */
#include "app/core/services/web_engine_rasterizer.h"

#include "app/core/config/app_settings.h"
#include "kit/awaitable.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QQuickWebEngineProfile>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <stdexcept>
#include <unistd.h>

void initializeWebEngine()
{
    // A value already set in the environment is kept. The variable must be in place before the
    // engine starts.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QtWebEngineQuick::initialize();
}

// ---- the origin guard -------------------------------------------------------------------

namespace {
// Lets an implied port equal a written one: https without a port and https with port 443 both give
// 443.
int defaultPort(const QString &scheme) { return scheme == QLatin1String("https") ? 443 : 80; }
} // namespace

ServerOrigin::ServerOrigin(const QUrl &serverBase)
{
    const QString scheme = serverBase.scheme().toLower();
    // With any other base the host stays empty, and allows() then accepts data: URLs only.
    if (serverBase.isValid() && !serverBase.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        m_scheme = scheme;
        m_host = serverBase.host().toLower();
        m_port = serverBase.port(defaultPort(scheme));
    }
}

QUrl ServerOrigin::settingsBase() { return QUrl(AppSettings::instance().value(AppSettings::ApiBaseUrl).trimmed()); }

ServerOrigin ServerOrigin::fromSettings() { return ServerOrigin(settingsBase()); }

bool ServerOrigin::allows(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data"))
        return true;
    // The host must match exactly, so a subdomain of the server is refused, and so is http when
    // the base is https.
    return !m_host.isEmpty() && scheme == m_scheme && url.host().toLower() == m_host && url.port(defaultPort(scheme)) == m_port;
}

namespace {

// Blocks every request the origin guard does not allow.
class ServerOriginRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    ServerOriginRequestInterceptor(ServerOrigin origin, QObject *parent) : QWebEngineUrlRequestInterceptor(parent), m_origin(std::move(origin)) {}
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!m_origin.allows(info.requestUrl()))
            info.block(true);
    }

private:
    ServerOrigin m_origin;
};

// The locked settings, applied to a page's settings.
void restrictWebSettings(QWebEngineSettings &settings);

} // namespace

namespace {
void restrictWebSettings(QWebEngineSettings &settings)
{
    // Stops scripts of the page's own world. evaluate() still works because it runs in
    // ApplicationWorld, which this attribute does not govern.
    settings.setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings.setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings.setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings.setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings.setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings.setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings.setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings.setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings.setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    settings.setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    // A failed load is reported by loadFailed() instead of being drawn as a page of the engine.
    settings.setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings.setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    // Scroll bars would otherwise become part of the screenshot.
    settings.setAttribute(QWebEngineSettings::ShowScrollBars, false);
}
} // namespace

void guardQuickWebViews()
{
    static bool guarded = false;
    // Reads the old flag and sets it in one step, so a second call leaves here.
    if (std::exchange(guarded, true))
        return;
    QQuickWebEngineProfile *profile = QQuickWebEngineProfile::defaultProfile();
    // The profile does not take ownership of an interceptor by itself; making it the parent ties
    // their lifetimes together.
    profile->setUrlRequestInterceptor(new ServerOriginRequestInterceptor(ServerOrigin::fromSettings(), profile));
}

// ---- pages ------------------------------------------------------------------------------

namespace {

// Refuses every navigation once its first load has ended (a refresh, a link, a form).
class FirstLoadOnlyPage : public QWebEnginePage
{
public:
    FirstLoadOnlyPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
    {
        // Set when the load ends, whether it succeeded or failed, so a failed page cannot navigate
        // again either.
        connect(this, &QWebEnginePage::loadFinished, this, [this] { m_loaded = true; });
    }

protected:
    // Navigation inside frames is refused even during the first load.
    bool acceptNavigationRequest(const QUrl &, NavigationType, bool isMainFrame) override { return isMainFrame && !m_loaded; }

private:
    bool m_loaded = false;
};

class WebEngineRasterPage : public HtmlRasterPage
{
public:
    explicit WebEngineRasterPage(QWebEngineProfile *profile)
    {
        m_view = new QWebEngineView;
        // The page is a child of the view, so deleting the view in the destructor removes both.
        m_page = new FirstLoadOnlyPage(profile, m_view);
        m_view->setPage(m_page);
        // Lets show() lay out and paint the view without a window appearing.
        m_view->setAttribute(Qt::WA_DontShowOnScreen);
        restrictWebSettings(*m_page->settings());
        // This signal is used because it carries the error text. Its other states, such as the
        // start of a load, are not passed on.
        connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                Q_EMIT loadFinished();
            else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                Q_EMIT loadFailed(info.errorString());
        });
    }
    ~WebEngineRasterPage() override { delete m_view; }

    void load(const QString &html, QSize size) override
    {
        // Size and visibility come before the content, so the first layout already has the
        // requested width.
        m_view->resize(size);
        m_view->show();
        // The base address resolves relative links in the HTML against the server, the origin that
        // the guard accepts.
        m_page->setHtml(html, ServerOrigin::settingsBase());
    }

    QCoro::Task<QVariant> evaluate(QString script) override
    {
        struct Answer {
            kit::Latch latch;
            QVariant value;
        };
        // Shared with the callback, which may run after this coroutine's frame has been destroyed.
        auto answer = std::make_shared<Answer>();
        // The engine calls back once, with an invalid value when the page goes first.
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant &value) {
            // Stored before the latch opens, since the waiting coroutine reads it as soon as it
            // resumes.
            answer->value = value;
            answer->latch.open();
        });
        co_await answer->latch.wait();
        co_return answer->value;
    }

    void resize(QSize size) override { m_view->resize(size); }

    QImage screenshot() override { return m_view->grab().toImage(); }

private:
    QWebEngineView *m_view = nullptr;
    FirstLoadOnlyPage *m_page = nullptr;
};

} // namespace

WebEngineRasterizer::WebEngineRasterizer()
{
    // The view is a widget, so a plain QGuiApplication is not enough. Throwing here happens before
    // a profile exists.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("the web view needs a QApplication");
    m_profile = new QWebEngineProfile(qApp); // no storage name: off the record
    m_profile->setUrlRequestInterceptor(new ServerOriginRequestInterceptor(ServerOrigin::fromSettings(), m_profile));
}

WebEngineRasterizer::~WebEngineRasterizer()
{
    // Pages may still be waiting for their deferred deletion: the profile goes after them.
    m_profile->deleteLater();
}

std::unique_ptr<HtmlRasterPage> WebEngineRasterizer::createPage()
{
    // The page only borrows the profile, so it must be destroyed before the profile is.
    return std::make_unique<WebEngineRasterPage>(m_profile);
}

bool WebEngineRasterizer::engineInstalled()
{
    // Looks only for an executable file; it does not start the engine or test that it works.
    return QFileInfo(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess")).isExecutable();
}
