/*
 * Checks a name by its length alone and returns the message to show, or nullopt when it passes.
 */
#include "app/modules/auth/controllers/form_rules.h"

std::optional<QString> nameError(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("لا يجب أن يكون الحقل فارغًا");
    if (value.size() < 2)
        return QStringLiteral("يجب ألا يقل عدد الأحرف عن 2");
    if (value.size() > 50)
        return QStringLiteral("يجب ألا يزيد عدد الأحرف عن 50");
    return std::nullopt;
}
