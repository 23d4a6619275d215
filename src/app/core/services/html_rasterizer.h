#pragma once
// A headless page that lays HTML out and takes its picture: the small interface behind which
// HtmlToRasterService drives a browser engine (tests drive a fake).
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariant>
#include <memory>
#include <qcoro/qcorotask.h>

class HtmlRasterPage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts laying `html` out at `size` logical pixels; ends with loadFinished or loadFailed.
    virtual void load(const QString &html, QSize size) = 0;
    // Runs `script` apart from the page's own scripts and gives its value (an invalid value
    // when the page goes away first).
    virtual QCoro::Task<QVariant> evaluate(QString script) = 0;
    virtual void resize(QSize size) = 0;
    // The page as it shows now, in device pixels; a null image when it cannot be taken.
    virtual QImage screenshot() = 0;

Q_SIGNALS:
    void loadFinished();
    void loadFailed(const QString &description);
};

class HtmlRasterizer
{
public:
    virtual ~HtmlRasterizer() = default;
    // A new page; the caller owns it and disposes of it by deleting it.
    virtual std::unique_ptr<HtmlRasterPage> createPage() = 0;
};
