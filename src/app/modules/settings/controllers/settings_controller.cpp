#include "app/modules/settings/controllers/settings_controller.h"

#include "app/core/services/my_services.h"
#include "kit/key_value_store.h"

SettingsController::SettingsController()
{
    kit::KeyValueStore &store = keyValueStore();
    m_darkMode = store.readBool(QStringLiteral("isDarkMode"), false);
    m_currency = store.readString(QStringLiteral("currencyCode"), QStringLiteral("SAR"));
    m_language = store.readString(QStringLiteral("languageCode"), QStringLiteral("ar"));
}

void SettingsController::setDarkMode(bool dark)
{
    if (dark == m_darkMode)
        return;
    m_darkMode = dark;
    keyValueStore().write(QStringLiteral("isDarkMode"), dark);
    Q_EMIT isDarkModeChanged();
}
