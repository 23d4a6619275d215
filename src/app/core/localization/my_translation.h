#pragma once
// The display texts of the application: an English and an Arabic table, keyed by the same
// text keys. The two lists of key and text pairs are data files built into the program
// (translations_en.json, translations_ar.json next to this file); a table is built by
// inserting a list's pairs in order, so a key listed twice keeps its later text.
//
// C++ code reads a text with MyTranslation::tr("save") or
// MyTranslation::tr("page_info", {{"currentPage", "2"}, {"totalPages", "5"}}); QML with
// Tr.t("save") or Tr.t("page_info", {currentPage: 2, totalPages: 5}).
#include "kit/translations.h"

#include <QList>
#include <QPair>
#include <QString>

class MyTranslation
{
public:
    using Pairs = QList<QPair<QString, QString>>;
    using Tables = QList<QPair<QString, kit::Translations::Table>>;

    // The list of one language ("en" or "ar") in its order, repeated keys included; empty
    // for any other code.
    static Pairs pairs(const QString &language);
    // Both tables built afresh from the lists, "en" first, then "ar".
    static Tables keys();

    // Hands the tables to `translations` with English as the fallback language and makes it
    // the service that tr() reads.
    static void install(kit::Translations &translations);
    static void uninstall(const kit::Translations &translations);
    static kit::Translations *installed();

    // The text of `key` in the current language; the key itself when nothing is installed.
    static QString tr(const QString &key);
    static QString tr(const QString &key, const kit::Translations::Params &params);
};
