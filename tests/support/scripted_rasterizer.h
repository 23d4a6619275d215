#pragma once
// A stand-in for the browser engine behind HtmlToRasterService: pages that load, fail or
// hang as scripted (on the process clock), measure a scripted height and give a white
// picture of their size at a scripted pixel ratio. Counts the pages alive and records what
// they were given.
#include "app/core/services/html_rasterizer.h"
#include "kit/clock.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>
#include <memory>

namespace test {

struct PageScript {
    enum class Load { Finishes, Fails, Never };
    Load load = Load::Finishes;
    qint64 loadMs = 50;
    QVariant height = 1400;
    qreal pixelRatio = 1;
    bool nullShot = false;
    int alive = 0;
    int made = 0;
    QList<QString> pages;
    QList<QSize> sizes;
};

class ScriptedPage : public HtmlRasterPage
{
public:
    explicit ScriptedPage(PageScript &script) : m_script(script)
    {
        ++m_script.alive;
        ++m_script.made;
    }
    ~ScriptedPage() override { --m_script.alive; }

    void load(const QString &html, QSize size) override
    {
        m_script.pages << html;
        resize(size);
        if (m_script.load == PageScript::Load::Finishes)
            kit::Clock::instance().schedule(m_script.loadMs, this, [this] { Q_EMIT loadFinished(); });
        else if (m_script.load == PageScript::Load::Fails)
            kit::Clock::instance().schedule(m_script.loadMs, this, [this] { Q_EMIT loadFailed(QStringLiteral("net::ERR_FAILED")); });
    }
    QCoro::Task<QVariant> evaluate(QString) override { co_return QVariant(m_script.height); }
    void resize(QSize size) override
    {
        m_size = size;
        m_script.sizes << size;
    }
    QImage screenshot() override
    {
        if (m_script.nullShot)
            return {};
        QImage image(m_size * m_script.pixelRatio, QImage::Format_ARGB32);
        image.fill(Qt::white);
        image.setDevicePixelRatio(m_script.pixelRatio);
        return image;
    }

private:
    PageScript &m_script;
    QSize m_size;
};

class ScriptedRasterizer : public HtmlRasterizer
{
public:
    explicit ScriptedRasterizer(PageScript &script) : m_script(script) {}
    std::unique_ptr<HtmlRasterPage> createPage() override { return std::make_unique<ScriptedPage>(m_script); }

private:
    PageScript &m_script;
};

} // namespace test
