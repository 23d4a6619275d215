#pragma once
// What the roads of a form whose change is in doubt read of it: the form's controller and fields
// as shown, the signed-in user's changes in the record, and the requests the server received.
#include "app/core/class/change_record.h"
#include "app/core/services/session_service.h"
#include "app/modules/pos/office/controllers/pos_expense_form.h"
#include "kit/form_text_field.h"
#include "support/office_road.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>
#include <algorithm>
#include <string>

namespace test {

class FormInDoubtRoad : public OfficeRoad
{
public:
    QObject *controller() const { return screen() ? screen()->property("controller").value<QObject *>() : nullptr; }

    // The add-expense dialog's form, once the dialog is open.
    PosExpenseForm *expenseForm() const
    {
        const QObject *dialog = window()->findChild<QObject *>(QStringLiteral("expenseDialog"));
        return dialog && dialog->property("opened").toBool() ? dialog->findChild<PosExpenseForm *>() : nullptr;
    }

    // The form's fields as it shows them: properties of `form` (the text of a form field), or
    // "item.property" of an item of the window.
    QVariantMap fieldsOf(const QObject *form, const QStringList &fields) const
    {
        QVariantMap shown;
        for (const QString &field : fields) {
            const QObject *holder = field.contains(QLatin1Char('.')) ? item(field.section(QLatin1Char('.'), 0, 0)) : form;
            const QByteArray name = field.section(QLatin1Char('.'), -1).toLatin1();
            QVariant value = holder ? holder->property(name.constData()) : QVariant();
            if (const auto *typed = value.value<kit::FormTextField *>())
                value = typed->text();
            shown.insert(field, value);
        }
        return shown;
    }
    static std::string describe(const QVariantMap &fields)
    {
        std::string told;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            told += it.key().toStdString() + "=\"" + it.value().toString().toStdString() + "\" ";
        return told;
    }

    // The signed-in user's changes in the record: in doubt, none on its way.
    static qsizetype inDoubt()
    {
        const QList<RecordedChange> held = ChangeRecord::instance().of(SessionService::signedInOwner());
        return std::any_of(held.cbegin(), held.cend(), [](const RecordedChange &c) { return c.sending; }) ? -1 : held.size();
    }

    int requestsOf(const char *method, const char *path) const
    {
        int n = 0;
        for (const RecordedRequest &r : business.server.requests())
            n += r.method == QLatin1String(method) && r.path == QLatin1String(path);
        return n;
    }
};

} // namespace test
