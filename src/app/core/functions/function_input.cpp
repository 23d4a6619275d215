#include "app/core/functions/function_input.h"

#include <QRegularExpression>

namespace {

// Every pattern is anchored: it has to match the whole value. \s is Unicode white space.
QRegularExpression anchored(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern), QRegularExpression::UseUnicodePropertiesOption);
}

bool matches(const QRegularExpression &pattern, const QString &value) { return pattern.match(value).hasMatch(); }

const QRegularExpression &asciiLetters()
{
    static const QRegularExpression re = anchored(QStringLiteral("[A-Za-z]+"));
    return re;
}

const QRegularExpression &arabicOnly()
{
    static const QRegularExpression re = anchored(QStringLiteral("[\\x{0600}-\\x{06FF}\\s]+"));
    return re;
}

// A local part (dot-separated runs, or a quoted string), "@", and a domain (a bracketed IPv4
// address, or labels ending in a top-level label of two or more ASCII letters).
const QRegularExpression &email()
{
    static const QRegularExpression re = anchored(QStringLiteral(
        "(?:[^<>()\\[\\]\\\\.,;:\\s@\"]+(?:\\.[^<>()\\[\\]\\\\.,;:\\s@\"]+)*|\".+\")"
        "@"
        "(?:\\[[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\]|(?:[A-Za-z0-9-]+\\.)+[A-Za-z]{2,})"));
    return re;
}

// Leading plus signs, an optional bracketed group of one to four digits, then digits and
// separators.
const QRegularExpression &phone()
{
    static const QRegularExpression re = anchored(QStringLiteral("\\+*\\(?[0-9]{1,4}\\)?[-\\s./0-9]*"));
    return re;
}

// ASCII letters, digits, "_" and "."; at least three characters; starts and ends with a
// letter or digit.
const QRegularExpression &password()
{
    static const QRegularExpression re = anchored(QStringLiteral("[A-Za-z0-9][A-Za-z0-9_.]+[A-Za-z0-9]"));
    return re;
}

} // namespace

bool isArabicOnly(const QString &value) { return matches(arabicOnly(), value); }

std::optional<QString> validInput(const QString &value, int min, int max, const QString &type)
{
    if (type == QLatin1String("username"))
        return std::nullopt;
    if (type == QLatin1String("samplename") && !matches(asciiLetters(), value) && !isArabicOnly(value))
        return QStringLiteral("يرجى إدخال حروف فقط");
    if (type == QLatin1String("email") && !matches(email(), value))
        return QStringLiteral("هذا البريد الإلكتروني غير صالح");
    if (type == QLatin1String("phone") && (value.size() < 9 || value.size() > 16 || !matches(phone(), value)))
        return QStringLiteral("رقم الهاتف غير صالح");
    if (type == QLatin1String("password") && !matches(password(), value))
        return QStringLiteral("كلمة المرور غير صالحة");
    if (value.isEmpty())
        return QStringLiteral("لا يجب أن يكون الحقل فارغًا");
    if (type != QLatin1String("password") && value.size() < min)
        return QStringLiteral("يجب ألا يقل عدد الأحرف عن ") + QString::number(min);
    if (value.size() > max)
        return QStringLiteral("يجب ألا يزيد عدد الأحرف عن ") + QString::number(max);
    return std::nullopt;
}
