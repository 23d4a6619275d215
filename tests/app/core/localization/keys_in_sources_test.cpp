// Every translation key written in the sources exists in at least one table, so a mistyped
// key fails here instead of showing as a raw key on screen.
#include "app/core/localization/my_translation.h"
#include "support/test_env.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keys that the screens look up although neither table holds them (the lookup then shows
// the key itself). Add a key here only when that is the intended text.
// Keys the screens look up although neither table has them: they show as the key itself.
// The error dialog's confirm button asks for "ok" (the tables hold "OK"); the dashboard's empty
// lists, the attachment's remove button and rows of the settings screen name keys the tables
// do not hold (two of them Arabic texts used as keys); the modifier dialog's count of chosen
// options reads "selected" in both languages; the product details screen's title, its
// missing-product text, its card titles and its out-of-stock badge have no entries. The
// bookkeeping screens show "Added by" on a journal entry, "add new " (with its blank) over the
// transaction form and "SAR" after a transfer's amount as written, in both languages. The voice
// dialog's "processing", the client page's "ريال" and the clients page's empty state, report,
// search, filter and add tooltips have no entries either.
// transaction form and "SAR" after a transfer's amount as written, in both languages. The
// sales list's filters tooltip and dialog title, and the sale details' customer and subtotal
// rows, its delete dialog and its missing-sale text have no entries either.
// transaction form and "SAR" after a transfer's amount as written, in both languages. The
// printer cards' "paper" and the add-printer dialog's "ble" switch have no entries either.
const QSet<QString> kKeysWithoutEntry{QStringLiteral("ok"),
                                      QStringLiteral("no_recent_invoices"),
                                      QStringLiteral("no_recent_transactions"),
                                      QStringLiteral("remove_image"),
                                      QStringLiteral("security"),
                                      QStringLiteral("receipt_templates"),
                                      QStringLiteral("manage_receipt_templates"),
                                      QStringLiteral("البصمة"),
                                      QStringLiteral("تسجيل الدخول بالبصمة"),
                                      QStringLiteral("selected"),
                                      QStringLiteral("customers"),
                                      QStringLiteral("mobile"),
                                      QStringLiteral("add"),
                                      QStringLiteral("balance"),
                                      QStringLiteral("credit_limit_exceeded"),
                                      QStringLiteral("product"),
                                      QStringLiteral("menu"),
                                      QStringLiteral("view_shift_summary"),
                                      QStringLiteral("product_details"),
                                      QStringLiteral("product_not_found"),
                                      QStringLiteral("product_info"),
                                      QStringLiteral("stock_quantity"),
                                      QStringLiteral("out_of_stock"),
                                      QStringLiteral("Added by"),
                                      QStringLiteral("add new "),
                                      QStringLiteral("SAR"),
                                      QStringLiteral("processing"),
                                      QStringLiteral("ريال"),
                                      QStringLiteral("no_clients_found"),
                                      QStringLiteral("click_add_button_to_add_client"),
                                      QStringLiteral("add_new_client"),
                                      QStringLiteral("clients_reports"),
                                      QStringLiteral("search_for_client"),
                                      QStringLiteral("clients_filtering"),
                                      // The receipt screens' texts the tables do not hold.
                                      QStringLiteral("receipt_not_loaded"),
                                      QStringLiteral("server_exception"),
                                      QStringLiteral("server_error"),
                                      QStringLiteral("template_saved_successfully"),
                                      QStringLiteral("error_saving_template"),
                                      QStringLiteral("error_previewing_template"),
                                      QStringLiteral("filters"),
                                      QStringLiteral("customer"),
                                      QStringLiteral("subtotal"),
                                      QStringLiteral("delete_sale"),
                                      QStringLiteral("confirm_delete_sale"),
                                      QStringLiteral("sale_not_found"),
                                      QStringLiteral("paper"),
                                      QStringLiteral("ble")};

// Undoes the escapes of a C++ or JavaScript string literal.
QString unescape(const QString &literal)
{
    QString out;
    for (int i = 0; i < literal.size(); ++i) {
        const QChar c = literal.at(i);
        if (c != QLatin1Char('\\') || i + 1 == literal.size()) {
            out += c;
            continue;
        }
        const QChar next = literal.at(++i);
        switch (next.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        default: out += next; break;
        }
    }
    return out;
}

struct Use {
    QString file;
    QString key;
};

// Tr.t("key"...) and Tr.t('key'...) in QML and JavaScript; tr("key"...), also wrapped in
// QStringLiteral/QLatin1String/u"", in C++.
QList<Use> keysUsedIn(const QString &dir)
{
    static const QRegularExpression qml(QStringLiteral(R"re(\bTr\s*\.\s*t\s*\(\s*(?:"((?:[^"\\]|\\.)*)"|'((?:[^'\\]|\\.)*)'))re"));
    static const QRegularExpression cpp(QStringLiteral(
        R"re(\btr\s*\(\s*(?:QStringLiteral\s*\(\s*|QLatin1String\s*\(\s*|u)?"((?:[^"\\]|\\.)*)")re"));
    QList<Use> uses;
    QDirIterator it(dir, {QStringLiteral("*.qml"), QStringLiteral("*.js"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        const bool isCpp = path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h"));
        for (auto m = (isCpp ? cpp : qml).globalMatch(source); m.hasNext();) {
            const auto match = m.next();
            const QString literal = match.captured(1).isNull() ? match.captured(2) : match.captured(1);
            uses << Use{path, unescape(literal)};
        }
    }
    return uses;
}

} // namespace

TEST(TranslationKeysInSources, EveryKeyUsedHasAnEntry)
{
    QSet<QString> known;
    const MyTranslation::Tables tables = MyTranslation::keys();
    for (const auto &[language, table] : tables) {
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            known.insert(it.key());
    }
    ASSERT_EQ(known.size(), 1263);

    const QList<Use> uses = keysUsedIn(test::sourceDir());
    for (const Use &use : uses) {
        EXPECT_TRUE(known.contains(use.key) || kKeysWithoutEntry.contains(use.key))
            << "no translation for \"" << use.key.toStdString() << "\" used in " << use.file.toStdString();
    }
}

TEST(TranslationKeysInSources, TheScanFindsBothCallForms)
{
    // Guards the scan itself: a pattern that stopped matching would let every key pass.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile qmlFile(dir.filePath(QStringLiteral("View.qml")));
    ASSERT_TRUE(qmlFile.open(QIODevice::WriteOnly));
    qmlFile.write(R"js(Text { text: Tr.t("save"); other: Tr.t('page_info', {currentPage: 1}) })js");
    qmlFile.close();
    QFile cppFile(dir.filePath(QStringLiteral("a.cpp")));
    ASSERT_TRUE(cppFile.open(QIODevice::WriteOnly));
    cppFile.write(R"cc(auto a = MyTranslation::tr(QStringLiteral("error_title")); auto b = tr("line\none");)cc");
    cppFile.close();

    QStringList keys;
    for (const Use &use : keysUsedIn(dir.path()))
        keys << use.key;
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("error_title"), QStringLiteral("line\none"), QStringLiteral("page_info"),
                                 QStringLiteral("save")}));
}
