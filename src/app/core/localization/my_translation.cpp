/*
 * Loads the two lists of texts from the program's resources, builds a lookup table from each and
 * hands them to a translation service. The data runs from pairs, which reads and checks one file,
 * through keys, which adds the store links, to install, which registers the tables and remembers
 * the service. The tr functions read through that one remembered pointer, so install must come
 * first for them to return anything but keys.
 */
#include "app/core/localization/my_translation.h"

#include "app/core/config/app_settings.h"
#include "kit/json.h"
#include "kit/log.h"

#include <QFile>

namespace {

Q_LOGGING_CATEGORY(lcTranslations, "qalvorin.translations")

kit::Translations *g_installed = nullptr;

const QString kResourceDir = QStringLiteral(":/qt/qml/Qalvorin/app/core/localization/");

// The reminder sent to a contact ends with the app's store links, a deployment setting.
const QString kStoreLinksKey = QStringLiteral("reminder_for_contact_message");

} // namespace

MyTranslation::Pairs MyTranslation::pairs(const QString &language)
{
    // Only known codes go into the file name; any other returns before a file is opened or an
    // error logged.
    if (language != QLatin1String("en") && language != QLatin1String("ar"))
        return {};
    QFile file(kResourceDir + QStringLiteral("translations_%1.json").arg(language));
    if (!file.open(QIODevice::ReadOnly)) {
        KIT_LOG(lcTranslations, QStringLiteral("❌ translation list missing: ") + file.fileName());
        return {};
    }
    const std::optional<kit::Json> list = kit::parseJson(file.readAll());
    Pairs result;
    // A file that does not parse, or holds something other than an array, gives an empty list and
    // a log entry, so the program goes on without those texts.
    if (!list || !list->is_array()) {
        KIT_LOG(lcTranslations, QStringLiteral("❌ translation list unreadable: ") + file.fileName());
        return result;
    }
    result.reserve(int(list->size()));
    for (const kit::Json &pair : *list) {
        // An entry that is not a pair of strings is skipped alone; the rest of the list still
        // loads.
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
            result << qMakePair(kit::fromStd(pair[0].get<std::string>()), kit::fromStd(pair[1].get<std::string>()));
    }
    return result;
}

MyTranslation::Tables MyTranslation::keys()
{
    const QString storeLinks = AppSettings::instance().value(AppSettings::AppStoreLinks);
    Tables tables;
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        kit::Translations::Table table;
        const Pairs list = pairs(language);
        for (const auto &[key, text] : list)
            table.insert(key, text);
        // The links are added once all pairs are in, because a repeated key inserted later would
        // replace the text and lose them.
        auto reminder = table.find(kStoreLinksKey);
        if (reminder != table.end() && !storeLinks.isEmpty())
            *reminder += QStringLiteral("\n\n") + storeLinks;
        tables << qMakePair(language, std::move(table));
    }
    return tables;
}

void MyTranslation::install(kit::Translations &translations)
{
    const Tables tables = keys();
    for (const auto &[language, table] : tables)
        translations.setTable(language, table);
    translations.setFallbackLanguage(QStringLiteral("en"));
    // The service is not owned here: uninstall must run before it is destroyed, or tr would follow
    // a dangling pointer.
    g_installed = &translations;
}

void MyTranslation::uninstall(const kit::Translations &translations)
{
    // Compared by address, so removing an older service leaves one installed after it in place.
    if (g_installed == &translations)
        g_installed = nullptr;
}

kit::Translations *MyTranslation::installed() { return g_installed; }

QString MyTranslation::tr(const QString &key) { return g_installed ? g_installed->tr(key) : key; }

QString MyTranslation::tr(const QString &key, const kit::Translations::Params &params)
{
    // The text is looked up first and filled afterwards; with nothing installed, the key itself is
    // what gets filled.
    return kit::Translations::fill(tr(key), params);
}
