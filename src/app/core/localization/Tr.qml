pragma Singleton
import QtQml
import Qalvorin

// The texts of the views: Tr.t(key) or Tr.t(key, {name: value}). `t` reads the language
// before it looks the key up, so every binding that calls it is evaluated again when the
// language changes.
QtObject {
    readonly property string language: Translations.language
    readonly property string locale: Translations.locale
    readonly property bool rightToLeft: Translations.rightToLeft

    function t(key: string, params): string {
        const language = Translations.language // the calling binding depends on it
        return Translations.text(key, params)
    }

    // Switches the language at run time (the settings screen calls it).
    function setLanguage(code: string) { Translations.setLanguage(code) }
}
