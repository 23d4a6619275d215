#pragma once
// The customers, invoices and tasks that reminders may point at, fetched once when the loader
// is made, and the label, icon and name a linked reminder shows. The loader lives as long as
// the reminders route; opening the route again fetches the lists again.
#include "app/data/models/reminder/linkable_item.h"
#include "kit/container.h"
#include "kit/json.h"
#include "kit/list_model.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class Crud;
class DropdownApiService;

class LinkablesController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the reminders' binding registers it")
    Q_PROPERTY(kit::ListModelBase *customers READ customers CONSTANT)
    Q_PROPERTY(kit::ListModelBase *invoices READ invoices CONSTANT)
    Q_PROPERTY(kit::ListModelBase *tasks READ tasks CONSTANT)
    // Changes whenever one of the lists is replaced (views that show names depend on it).
    Q_PROPERTY(int revision READ revision NOTIFY listsChanged)
public:
    LinkablesController();
    ~LinkablesController() override;

    // Starts fetching the three lists without waiting for them.
    void onInit() override;
    // Fetches the three lists at once and replaces each, in order, once all have answered.
    QCoro::Task<void> fetchAllLinkables();

    kit::RecordListModel<LinkableItem> *customers() const { return m_customers.get(); }
    kit::RecordListModel<LinkableItem> *invoices() const { return m_invoices.get(); }
    kit::RecordListModel<LinkableItem> *tasks() const { return m_tasks.get(); }
    int revision() const { return m_revision; }

    // {"label", "icon"} of a link kind ("customer", "invoice", "task"); empty for any other.
    Q_INVOKABLE static QVariantMap getLinkDetails(const QString &linkType);
    // The name of the linked item, or an empty text (unknown kind, no such id, lists not here yet).
    Q_INVOKABLE QString getLinkedItemName(const QString &linkType, const QString &linkId) const;
    // The tag a linked reminder shows: "label: name", the label alone without a name, or an
    // empty text when the kind is none of the three.
    Q_INVOKABLE QString linkTagText(const QString &linkType, const QString &linkId) const;

    // The items of a reply, ids in text form, blank names left out, in the server's order.
    static QList<LinkableItem> itemsOf(const QList<kit::Json> &elements);

Q_SIGNALS:
    void listsChanged();

private:
    const kit::RecordListModel<LinkableItem> *listFor(const QString &linkType) const;
    void assign(kit::RecordListModel<LinkableItem> &list, const QList<kit::Json> &elements);

    // Shared with a fetch under way, which may outlive the loader (the route closed meanwhile).
    std::shared_ptr<Crud> m_crud;
    std::shared_ptr<DropdownApiService> m_service;
    std::unique_ptr<kit::RecordListModel<LinkableItem>> m_customers;
    std::unique_ptr<kit::RecordListModel<LinkableItem>> m_invoices;
    std::unique_ptr<kit::RecordListModel<LinkableItem>> m_tasks;
    int m_revision = 0;
};
