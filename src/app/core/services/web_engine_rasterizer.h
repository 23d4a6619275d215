#pragma once
// The browser engine behind HtmlToRasterService and the receipt screen's web view, held to
// what a server receipt needs: no page scripts, no file access, no plugins, media only after
// a gesture, no navigation after the first load, and remote loads only from the business
// server's own origin (the api_base_url setting) and data: URLs.
//
// This header names no type of the engine, so code that includes it needs none of its headers.
#include "app/core/services/html_rasterizer.h"

#include <QUrl>

class QWebEngineProfile;

// Before the application object: the engine shares the GPU context with Qt Quick, and as
// root its sandbox is switched off (the engine refuses to start sandboxed as root).
void initializeWebEngine();

// Which addresses a receipt page may load: data: URLs and the server's origin (scheme, host
// and port); nothing else.
class ServerOrigin
{
public:
    explicit ServerOrigin(const QUrl &serverBase);
    // The origin of the api_base_url setting.
    static ServerOrigin fromSettings();
    static QUrl settingsBase();

    bool allows(const QUrl &url) const;

private:
    QString m_scheme;
    QString m_host;
    int m_port = -1;
};

// Puts the origin guard on the profile every Qt Quick web view of the program uses (they show
// server receipts only). Once per process; later calls do nothing.
void guardQuickWebViews();

class WebEngineRasterizer : public HtmlRasterizer
{
public:
    WebEngineRasterizer();
    ~WebEngineRasterizer() override;
    std::unique_ptr<HtmlRasterPage> createPage() override;

    // Whether the engine's helper process is installed here.
    static bool engineInstalled();

private:
    QWebEngineProfile *m_profile = nullptr;
};
