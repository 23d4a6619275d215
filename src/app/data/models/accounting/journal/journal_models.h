#pragma once
// Journal entries: lines posting a debit or a credit to one account, the entry that holds
// them, a page of entries and the filter of a list request. Amounts are exact decimals, so
// the balance rule judges a difference of exactly 0.01 as it is.
#include "kit/decimal.h"
#include "kit/json.h"

#include <QList>
#include <QString>
#include <optional>

struct JournalLineModel {
    std::optional<qint64> id;
    qint64 accountId = 0;
    std::optional<QString> accountName;
    kit::Decimal debit;
    kit::Decimal credit;
    std::optional<QString> memo;

    // nullopt when "account_id" is missing or a value has another JSON type.
    static std::optional<JournalLineModel> fromJson(const kit::Json &json);
    kit::Json toJson() const;
    JournalLineModel copyWith(std::optional<qint64> accountId, std::optional<kit::Decimal> debit = std::nullopt,
                              std::optional<kit::Decimal> credit = std::nullopt) const;
};

// The balance rule: debits and credits summed in line order; balanced when the difference
// (debits minus credits) is below 0.01 in size. Exactly 0.01 is unbalanced.
struct JournalTotals {
    kit::Decimal debit;
    kit::Decimal credit;

    static JournalTotals of(const QList<JournalLineModel> &lines);
    kit::Decimal difference() const { return debit - credit; }
    bool isBalanced() const;
};

struct JournalEntryModel {
    std::optional<qint64> id;
    std::optional<QString> reference;
    QString date;
    std::optional<QString> note;
    QList<JournalLineModel> lines;
    kit::Decimal totalDebit;
    kit::Decimal totalCredit;
    std::optional<QString> addedBy;

    static std::optional<JournalEntryModel> fromJson(const kit::Json &json);
    // The create body: "date", "note" and "reference" when not empty, "lines".
    kit::Json toJson() const;
    bool isBalanced() const { return JournalTotals{totalDebit, totalCredit}.isBalanced(); }
    // The reference, or "JE-" and the id.
    QString title() const;
};

struct JournalEntriesList {
    QList<JournalEntryModel> data;
    // "meta"."pagination"."last_page"; 1 when the reply has none.
    int lastPage = 1;

    static std::optional<JournalEntriesList> fromJson(const kit::Json &json);
};

struct JournalListFilter {
    std::optional<QString> from;
    std::optional<QString> to;
    int page = 1;
    int perPage = 20;
};
