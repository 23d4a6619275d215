#pragma once
// The POS settings screen's gestures: the cashier visibility switches (the restaurant lists
// follow a saved switch) and the keyboard shortcuts (switch, save, restore the default), each
// with the message of its outcome. What they change lives in the POS context.
#include "app/modules/pos/printing/controllers/pos_printer_discovery.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class PosSettingsViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the settings route's binding")
    Q_PROPERTY(PosController *pos READ pos CONSTANT)
    Q_PROPERTY(PosSaleController *sale READ sale CONSTANT)
    Q_PROPERTY(PosPrinterDiscovery *discovery READ discovery CONSTANT)
public:
    explicit PosSettingsViewState(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    PosController *pos() const { return m_pos; }
    PosSaleController *sale() const { return m_sale; }
    PosPrinterDiscovery *discovery() const { return m_discovery; }

    // `which` is "show_products", "show_tables" or "show_service_staff".
    QCoro::Task<bool> setVisibility(QString which, bool value);
    Q_INVOKABLE void changeVisibility(const QString &which, bool value) { setVisibility(which, value); }
    QCoro::Task<bool> setShortcutEnabled(QString actionKey, bool enabled, QString shortcut);
    Q_INVOKABLE void changeShortcutEnabled(const QString &actionKey, bool enabled, const QString &shortcut)
    {
        setShortcutEnabled(actionKey, enabled, shortcut);
    }
    // The editing dialog closes on success (shortcutDialogDone).
    QCoro::Task<bool> saveShortcut(QString actionKey, bool enabled, QString text);
    Q_INVOKABLE void save(const QString &actionKey, bool enabled, const QString &text) { saveShortcut(actionKey, enabled, text); }
    QCoro::Task<bool> restoreDefault(QString actionKey, QString defaultShortcut);
    Q_INVOKABLE void restore(const QString &actionKey, const QString &defaultShortcut) { restoreDefault(actionKey, defaultShortcut); }
    Q_INVOKABLE void openRoute(const QString &route);

Q_SIGNALS:
    void shortcutDialogDone();

private:
    kit::Container &m_container;
    QPointer<PosController> m_pos;
    QPointer<PosSaleController> m_sale;
    QPointer<PosPrinterDiscovery> m_discovery;
};
