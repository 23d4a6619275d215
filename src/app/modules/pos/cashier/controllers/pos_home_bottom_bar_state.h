#pragma once
// The payment bar of the cashier screen: the amount the customer hands over and what is
// still to pay or to give back, the cash and card payments of the whole total, the invoice
// discount and the multi-payment dialog. It owns no sale state: everything lives in the sale
// controller, and completing hands over to the cashier screen's checks.
#include "app/modules/pos/sale/controllers/payments/pos_payment_row.h"
#include "kit/clock.h"
#include "kit/decimal.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class PosController;
class PosSaleController;
class PosHomeBottomBarState;

// What the third card of the bar shows.
struct BalancePreview {
    QString label; // "remaining" or "change"
    double amount = 0;
    bool settled = false; // green; red while something is still to pay
};

// One opening of the multi-payment dialog: its rows, the sale note and the preview.
class PosMultiPaymentDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the payment bar")
    Q_PROPERTY(QVariantList rows READ rowsVariant NOTIFY rowsChanged)
    // Per row, the translation key of what is wrong with its amount, or the empty text.
    Q_PROPERTY(QStringList amountErrors READ amountErrors NOTIFY amountErrorsChanged)
    Q_PROPERTY(QVariantList paymentTypes READ paymentTypes CONSTANT)
    Q_PROPERTY(QString saleNote READ saleNote WRITE setSaleNote NOTIFY saleNoteChanged)
    Q_PROPERTY(double finalTotal READ finalTotal NOTIFY previewChanged)
    Q_PROPERTY(double covered READ covered NOTIFY previewChanged)
    Q_PROPERTY(double remaining READ remaining NOTIFY previewChanged)
    Q_PROPERTY(double change READ change NOTIFY previewChanged)
    // What a row holds above what is left to it, which no change can give back (a card or
    // transfer above the total, a credit part beside change): completing refuses it. The label
    // is the translation key naming it, empty while nothing is above; the row is the first one
    // that goes above (-1 while none does), named by its method and amount ("بطاقة 6.00").
    Q_PROPERTY(double excess READ excess NOTIFY previewChanged)
    Q_PROPERTY(QString excessLabel READ excessLabel NOTIFY previewChanged)
    Q_PROPERTY(QString excessRowName READ excessRowName NOTIFY previewChanged)
    // Per row, its own part of the excess (0 for a row within what is left to it): each row
    // that goes above is marked with it.
    Q_PROPERTY(QVariantList rowExcesses READ rowExcesses NOTIFY previewChanged)
public:
    struct Row {
        QString method = QStringLiteral("cash");
        std::optional<qint64> accountId;
        QString amountText;
        QString noteText;
        bool isCredit() const { return method == QLatin1String("advance"); }
        bool isCash() const { return method == QLatin1String("cash"); }
    };

    PosMultiPaymentDialogState(PosSaleController *sale, PosHomeBottomBarState *bar, QObject *parent = nullptr);

    const QList<Row> &rows() const { return m_rows; }
    QVariantList rowsVariant() const;
    QStringList amountErrors() const;
    QVariantList paymentTypes() const;
    QString saleNote() const { return m_saleNote; }
    void setSaleNote(const QString &note);
    double finalTotal() const;
    double covered() const { return m_covered; }
    double remaining() const { return m_remaining; }
    double change() const { return m_change; }
    double excess() const { return m_excess; }
    QString excessLabel() const { return m_excessLabel; }
    int excessRow() const { return m_excessRow; }
    QString excessRowName() const { return m_excessRowName; }
    QVariantList rowExcesses() const { return m_rowExcesses; }

    // Typing in a row changes its text only; the preview follows.
    Q_INVOKABLE void setAmount(int index, const QString &text);
    Q_INVOKABLE void setNote(int index, const QString &text);
    Q_INVOKABLE void setMethod(int index, const QString &method);
    Q_INVOKABLE void setAccount(int index, const QVariant &accountId);
    Q_INVOKABLE void addRow();
    Q_INVOKABLE void removeRow(int index);
    // The dialog is done with it: the bar that made it lets it go.
    Q_INVOKABLE void dispose() { deleteLater(); }
    // Empties the payments, the sale's change, the bar's paid input and every input.
    Q_INVOKABLE void clear();
    // Writes the payments, the credit flag and the note and completes the sale; false (with a
    // warning naming the rule broken, dialog left open) when a row's amount cannot be read,
    // the payments and credit do not settle the total, or what is above it is not cash change.
    // A refused split writes nothing: the cart keeps the payments it had.
    Q_INVOKABLE bool completeSale();
    bool writePayments();
    void recalculatePreview();

    // A typed amount (0 for blank text) and whether the text may be taken: blank, or what the
    // one reader of typed numbers reads.
    static double readAmount(const QString &text);
    static bool isReadable(const QString &text);

Q_SIGNALS:
    void rowsChanged();
    void amountErrorsChanged();
    void saleNoteChanged();
    void previewChanged();
    void closeRequested();

private:
    // The rows as completing takes them, each amount in whole cents, and what they come to
    // against the total as shown: the one reading behind the preview and the completion.
    struct Reading {
        enum Broken { Taken, NonCashAboveTotal, CreditAboveWhatIsLeft, Short };
        kit::Decimal paid, cash, credit;
        QList<kit::Decimal> credits; // per credit row, an empty one filled
        kit::Decimal remaining, change, excess;
        QList<kit::Decimal> rowExcess; // per row, its own part of the excess
        Broken broken = Taken;
        // The first row that goes above what is left to it, or -1.
        qsizetype firstAbove() const;
    };
    Reading read() const;
    static kit::Decimal rowAmount(const Row &row);
    // "بطاقة 6.00": the row's method as the server names it and its amount in cents.
    QString rowName(qsizetype index) const;
    Row newRow() const;
    // A row's account must be one of its method's accounts: else the first one, or none.
    void fixAccounts();

    QPointer<PosSaleController> m_sale;
    QPointer<PosHomeBottomBarState> m_bar;
    QList<Row> m_rows;
    QString m_saleNote;
    double m_covered = 0;
    double m_remaining = 0;
    double m_change = 0;
    double m_excess = 0;
    QString m_excessLabel;
    int m_excessRow = -1;
    QString m_excessRowName;
    QVariantList m_rowExcesses;
};

class PosHomeBottomBarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cashier screen")
    Q_PROPERTY(QString paidText READ paidText WRITE setPaidText NOTIFY paidTextChanged)
    // The paid input holds text that was refused: it stays as typed, marked, and the amount in
    // force is shown beside it.
    Q_PROPERTY(bool paidRefused READ paidRefused NOTIFY paidTextChanged)
    Q_PROPERTY(QString paidInForceText READ paidInForceText NOTIFY balanceChanged)
    Q_PROPERTY(bool loadingOptions READ loadingOptions NOTIFY optionsStateChanged)
    Q_PROPERTY(bool optionsLoaded READ optionsLoaded NOTIFY optionsStateChanged)
    Q_PROPERTY(QString balanceLabel READ balanceLabel NOTIFY balanceChanged)
    Q_PROPERTY(double balanceAmount READ balanceAmount NOTIFY balanceChanged)
    Q_PROPERTY(bool balanceSettled READ balanceSettled NOTIFY balanceChanged)
    // The total and the balance as the card shows them, in whole cents.
    Q_PROPERTY(QString totalText READ totalText NOTIFY balanceChanged)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY balanceChanged)
public:
    // Completes the sale on screen; true when it went through (or was found recorded).
    using Completion = std::function<QCoro::Task<bool>()>;

    PosHomeBottomBarState(PosSaleController *sale, PosController *pos, Completion completion, QObject *parent = nullptr);

    // The paid input's text as typed.
    QString paidText() const { return m_paidText; }
    // Blank text, or an amount of 0 or more that the one reader of typed numbers reads, is in
    // force at once. Anything else is refused a short pause after the last keystroke (sooner
    // through settlePaidText); until then, and after, the amount in force stays. The text is
    // never rewritten: it stays as typed until the cashier corrects it.
    void setPaidText(const QString &text);
    // The cashier is done typing (Enter, leaving the input): text that cannot be read is
    // refused aloud, once, and marked. True when it refused now.
    Q_INVOKABLE bool settlePaidText();
    bool paidRefused() const { return m_paidRefused; }
    // The amount in force as the card reads it ("1.00").
    QString paidInForceText() const;
    // A payment with text typed that cannot be read: refused aloud (again, if told before).
    bool refusesUnreadablePaid();
    bool loadingOptions() const { return m_loadingOptions; }
    bool optionsLoaded() const { return m_optionsLoaded; }

    // Sum of the payment rows that are not the credit part.
    static double totalPaid(const QList<PosPaymentRow> &payments);
    double enteredPaidAmount() const;
    double previewPaid() const;
    // Total and paid each taken in whole cents as shown; an empty cart has nothing to pay
    // and no change.
    static BalancePreview balancePreview(double finalTotal, double previewPaid);
    QString balanceLabel() const { return preview().label; }
    double balanceAmount() const { return preview().amount; }
    bool balanceSettled() const { return preview().settled; }
    QString totalText() const;
    QString balanceText() const;
    // A cash payment with an amount typed that cannot be read (refused aloud), or below the
    // total (by anything on a total in whole cents): warns, naming what is still to pay and
    // the split payment, and gives true.
    bool refusesShortCash();
    // After the completion of the cart `sessionId`: a sale that did not go through drops the
    // payment rows written for it. Nothing when another cart is on screen by then: moving to it
    // already left the sent cart's payments behind. (A cart sold, cleared or left behind empties
    // the paid input: nothing typed for it stays for the next customer.)
    void afterCompletion(const QString &sessionId, bool sold);

    QCoro::Task<void> loadPaymentOptions();
    Q_INVOKABLE void startLoadingPaymentOptions() { loadPaymentOptions(); }
    // One payment of the whole total by `method` ("cash" or "card"), then completion; nothing
    // while the paid input holds what cannot be read (refused aloud).
    QCoro::Task<void> payAndComplete(QString method);
    Q_INVOKABLE void payCash() { payAndComplete(QStringLiteral("cash")); }
    Q_INVOKABLE void payCard() { payAndComplete(QStringLiteral("card")); }
    Q_INVOKABLE void clearPaidInput();
    // The cart loses its selection and the product search takes the focus.
    Q_INVOKABLE void focusSearchAndClearCartSelection();

    // The invoice-discount dialog: its starting text ("12.5", "10.0", empty without one) and
    // its two actions.
    Q_INVOKABLE QString discountInputText() const;
    // Blank text is no discount. False (with a warning, the dialog stays open and the
    // discount is unchanged) for text the one reader cannot read, for a value below 0, and
    // for a percentage above 100 or an amount above the total before this discount.
    Q_INVOKABLE bool applyInvoiceDiscount(const QString &type, const QString &amountText);
    Q_INVOKABLE void removeInvoiceDiscount();

    // A new multi-payment dialog state, or null (with a warning) while the cart is empty or
    // the payment options have not loaded. The caller owns it.
    Q_INVOKABLE PosMultiPaymentDialogState *openMultiPayment();
    QCoro::Task<bool> complete() { return m_completion(); }

Q_SIGNALS:
    void paidTextChanged();
    void optionsStateChanged();
    void balanceChanged();
    void paidInputCleared();

private:
    BalancePreview preview() const;

    QPointer<PosSaleController> m_sale;
    QPointer<PosController> m_pos;
    Completion m_completion;
    QString m_paidText;
    // The last text typed that could be read: what the balance and the cash check read.
    QString m_paidInForce;
    kit::Debouncer m_paidRefusal;
    bool m_paidRefused = false;
    bool m_loadingOptions = false;
    bool m_optionsLoaded = false;
    bool m_paying = false;
};
