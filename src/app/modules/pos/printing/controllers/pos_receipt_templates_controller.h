#pragma once
// The designs the business server can render an HTML receipt in: the one picked is kept in
// the preference "selected_receipt_template", and a design is previewed on sale 1 of the
// current location through the HTML receipt screen.
#include "kit/container.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class PosReceiptTemplatesController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the receipt designs route")
    // Maps {id, name, description, icon}; `icon` is the name of an icon of the icon font.
    Q_PROPERTY(QVariantList templates READ templates CONSTANT)
    // Empty until loaded.
    Q_PROPERTY(QString selectedTemplate READ selectedTemplate NOTIFY selectedTemplateChanged)
public:
    static const QString kPreferenceKey;

    explicit PosReceiptTemplatesController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    void onInit() override { loadSelectedTemplate(); }

    QVariantList templates() const;
    QString selectedTemplate() const { return m_selected; }

    // The stored design, "default" when none is stored or the store cannot be read.
    void loadSelectedTemplate();
    // Stores the design and selects it; on failure the selection stays as it was.
    Q_INVOKABLE void selectTemplate(const QString &id);
    // Opens the HTML receipt of sale 1 at the current POS location in the design.
    Q_INVOKABLE void previewTemplate(const QString &id);

    // The icon font's name for a design's icon: the three filled icons as they are, the
    // outlined long receipt as the long receipt (the font has one style), anything else
    // "receipt".
    static QString iconFor(const QString &name);

Q_SIGNALS:
    void selectedTemplateChanged();

private:
    void setSelected(const QString &id);

    kit::Container &m_container;
    QString m_selected;
};
