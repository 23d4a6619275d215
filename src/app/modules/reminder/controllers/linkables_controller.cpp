/*
 * Fetches three dropdown lists in parallel, turns each reply into id and name records, and answers
 * lookups by link kind over them. Each replaced list raises a shared revision number and a signal,
 * so a name that was missing while the fetch ran can be asked for again. The lookups return empty
 * texts until then and never start a fetch themselves.
 */
#include "app/modules/reminder/controllers/linkables_controller.h"

#include "app/core/class/crud.h"
#include "services/api/dropdown_api_service.h"

#include <QPointer>

namespace {

std::unique_ptr<kit::RecordListModel<LinkableItem>> makeList()
{
    return std::make_unique<kit::RecordListModel<LinkableItem>>(QList<kit::RecordListModel<LinkableItem>::Role>{
        {"itemId", [](const LinkableItem &item) { return QVariant(item.id); }},
        {"name", [](const LinkableItem &item) { return QVariant(item.name); }},
    });
}

} // namespace

// The service is built from *m_crud, so m_crud has to stay declared before m_service in the class.
LinkablesController::LinkablesController()
    : m_crud(std::make_shared<Crud>()), m_service(std::make_shared<DropdownApiService>(*m_crud)), m_customers(makeList()),
      m_invoices(makeList()), m_tasks(makeList())
{
}

LinkablesController::~LinkablesController() = default;

// The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
// nothing here ties the fetch to the loader's lifetime.
void LinkablesController::onInit() { fetchAllLinkables(); }

QCoro::Task<void> LinkablesController::fetchAllLinkables()
{
    // The requests keep their service and request class; the answers reach the lists only
    // while the loader is there.
    const QPointer<LinkablesController> self(this);
    const std::shared_ptr<Crud> crud = m_crud;
    const std::shared_ptr<DropdownApiService> service = m_service;
    // All three are under way before the first answer is awaited.
    QCoro::Task<QList<kit::Json>> customers = service->getCustomersForDropdown();
    QCoro::Task<QList<kit::Json>> invoices = service->getInvoicesForDropdown();
    QCoro::Task<QList<kit::Json>> tasks = service->getTasksForDropdown();
    const QList<kit::Json> customerElements = co_await std::move(customers);
    const QList<kit::Json> invoiceElements = co_await std::move(invoices);
    const QList<kit::Json> taskElements = co_await std::move(tasks);
    // One test is enough: it follows the last await, and nothing below it suspends.
    if (!self)
        co_return;
    assign(*m_customers, customerElements);
    assign(*m_invoices, invoiceElements);
    assign(*m_tasks, taskElements);
}

QList<LinkableItem> LinkablesController::itemsOf(const QList<kit::Json> &elements)
{
    QList<LinkableItem> items;
    for (const kit::Json &element : elements) {
        // The contains tests come before the reads, so a const element is indexed only by a key it
        // has. One unusable element is skipped without losing the rest.
        if (!element.is_object() || !element.contains("id") || element["id"].is_null() || !element.contains("name")
            || element["name"].is_null())
            continue;
        LinkableItem item{kit::jsonToText(element["id"]), kit::jsonToText(element["name"])};
        // Trimming serves the test only: a name of two spaces is dropped, while " A " is kept with
        // its spaces.
        if (!item.name.trimmed().isEmpty())
            items << item;
    }
    return items;
}

void LinkablesController::assign(kit::RecordListModel<LinkableItem> &list, const QList<kit::Json> &elements)
{
    list.replace(itemsOf(elements));
    // Raised before the signal, so a slot that reads the revision sees the new number and the new
    // list together.
    ++m_revision;
    Q_EMIT listsChanged();
}

QVariantMap LinkablesController::getLinkDetails(const QString &linkType)
{
    if (linkType == QLatin1String("customer"))
        return {{QStringLiteral("label"), QStringLiteral("عميل")}, {QStringLiteral("icon"), QStringLiteral("person_outline")}};
    if (linkType == QLatin1String("invoice"))
        return {{QStringLiteral("label"), QStringLiteral("فاتورة")}, {QStringLiteral("icon"), QStringLiteral("receipt_long")}};
    if (linkType == QLatin1String("task"))
        return {{QStringLiteral("label"), QStringLiteral("مهمة")}, {QStringLiteral("icon"), QStringLiteral("check_circle_outline")}};
    return {};
}

const kit::RecordListModel<LinkableItem> *LinkablesController::listFor(const QString &linkType) const
{
    if (linkType == QLatin1String("customer"))
        return m_customers.get();
    if (linkType == QLatin1String("invoice"))
        return m_invoices.get();
    if (linkType == QLatin1String("task"))
        return m_tasks.get();
    return nullptr;
}

QString LinkablesController::getLinkedItemName(const QString &linkType, const QString &linkId) const
{
    const kit::RecordListModel<LinkableItem> *list = listFor(linkType);
    // QString treats null and empty as equal, so without the null test a missing link id could
    // match an item whose id text is empty.
    if (!list || linkId.isNull())
        return {};
    for (const LinkableItem &item : list->items()) {
        if (item.id == linkId)
            return item.name;
    }
    return {};
}

QString LinkablesController::linkTagText(const QString &linkType, const QString &linkId) const
{
    // The label also decides whether the kind is known. A "customer" link whose item is named "X1"
    // gives "عميل: X1"; before the list arrives it gives just "عميل".
    const QString label = getLinkDetails(linkType).value(QStringLiteral("label")).toString();
    if (label.isEmpty())
        return {};
    const QString name = getLinkedItemName(linkType, linkId);
    return name.isEmpty() ? label : label + QStringLiteral(": ") + name;
}
