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

    // A word the server sends (a status, a type) shown on its own, as a chip or a cell. Such a
    // text has no values to fill, so a bracketed placeholder is left out: the Arabic text of
    // "paid" is also the receipt's payment line, "مدفوع (@method)", and reads "مدفوع" here.
    function word(key: string): string {
        return t(key).replace(/\s*\(@[A-Za-z]+\)/g, "")
    }

    // Switches the language at run time (the settings screen calls it).
    function setLanguage(code: string) { Translations.setLanguage(code) }
}
