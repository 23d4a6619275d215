/*
 * Builds the text of a balance reminder and packs it into a WhatsApp or "sms:" link. Both link
 * functions encode the phone and the message first and join them as bytes, so the result is parsed
 * as a link that is already encoded.
 */
#include "app/modules/personal_ledger/controllers/balance_reminder.h"

#include "app/core/functions/number_format.h"
#include "app/core/localization/my_translation.h"

#include <cmath>

namespace balance_reminder {

QString message(const QString &contactName, const Balances &balances)
{
    QString text = MyTranslation::tr(QStringLiteral("reminder_intro"), {{QStringLiteral("contactName"), contactName}});
    text += QStringLiteral("\n\n");
    for (const auto &[currency, amount] : balances) {
        if (amount == 0)
            continue;
        // The sign picks the label and fabs then drops it from the figure, so -20 is printed as 20
        // with the "owed_by_you" label.
        const QString label = MyTranslation::tr(amount > 0 ? QStringLiteral("owed_by_contact") : QStringLiteral("owed_by_you"));
        text += QStringLiteral("• ") + currency + QStringLiteral(": ") + numbers::fixed2(std::fabs(amount)) + QStringLiteral(" (") + label
                + QStringLiteral(")\n");
    }
    text += QLatin1Char('\n') + MyTranslation::tr(QStringLiteral("reminder_app_promo"));
    return text;
}

QByteArray encodeComponent(const QString &text)
{
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()"));
}

QByteArray encodePhone(const QString &phone)
{
    return QUrl::toPercentEncoding(phone, QByteArrayLiteral("+"));
}

QUrl whatsappLink(const QString &chatService, const QString &phone, const QString &message)
{
    const QUrl service(chatService, QUrl::StrictMode);
    const QString scheme = service.scheme().toLower();
    // An address without a host or with another scheme, such as ftp, gives an empty and therefore
    // invalid link.
    if (!service.isValid() || service.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {};
    const QByteArray origin = service.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toEncoded();
    // A "&" in the message is already "%26" here, so it cannot end the text parameter early.
    return QUrl::fromEncoded(origin + '/' + encodePhone(phone) + "?text=" + encodeComponent(message), QUrl::StrictMode);
}

QUrl smsLink(const QString &phone, const QString &message)
{
    return QUrl::fromEncoded("sms:" + encodePhone(phone) + "?body=" + encodeComponent(message), QUrl::StrictMode);
}

} // namespace balance_reminder
