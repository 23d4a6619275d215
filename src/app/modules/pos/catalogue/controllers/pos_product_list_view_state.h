#pragma once
// The state behind one cashier product grid: its search field's timing and the code add, the
// card taps and the clearing of the filters. The field itself lives in the view; this object
// tells it when to empty itself and when to take the focus back.
//
// Every edit of the field waits 80 ms for the next one. When none comes, the text is first
// taken as a code: a loaded product whose SKU or barcode is exactly the text, else the
// server's suggestion when its SKU or barcode is exactly the text, goes to the cart and the
// field is emptied; any other text becomes the catalogue's search. Enter does the same at once.
// A wait that ends late (the application busy) waits once more, for keys already pressed.
#include "app/data/models/pos/pos_product_model.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class PosController;
class PosSearchFocusService;

class PosProductListViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PosProductController *catalogue READ catalogue WRITE setCatalogue NOTIFY catalogueChanged)
    Q_PROPERTY(PosSaleController *saleController READ saleController WRITE setSaleController NOTIFY saleControllerChanged)
    Q_PROPERTY(bool scanBusy READ scanBusy NOTIFY scanBusyChanged)
    // The POS settings' show-products switch (true when no POS context is registered).
    Q_PROPERTY(bool showProducts READ showProducts NOTIFY showProductsChanged)
public:
    static constexpr qint64 kScanDelayMs = 80;
    // The wait ended this long after the last edit: it came late.
    static constexpr qint64 kLateAfterMs = 100;

    explicit PosProductListViewState(QObject *parent = nullptr);

    PosProductController *catalogue() const { return m_catalogue; }
    void setCatalogue(PosProductController *catalogue);
    PosSaleController *saleController() const { return m_sale; }
    void setSaleController(PosSaleController *sale);
    bool scanBusy() const { return m_scanBusy; }
    bool showProducts() const;

    // Every edit of the search field.
    Q_INVOKABLE void searchEdited(const QString &text);
    // Enter in the search field.
    Q_INVOKABLE void searchSubmitted(const QString &text);
    // The field's clear button.
    Q_INVOKABLE void clearSearch();
    // The empty state's button: the search and every filter back to none.
    Q_INVOKABLE void clearFilters();
    // A tap on the field; the field losing the focus.
    Q_INVOKABLE void fieldTapped() { Q_EMIT searchModeEntered(); }
    Q_INVOKABLE void fieldFocusLost() { Q_EMIT searchModeExited(); }
    // A tap (or Enter) on the card at `row` of the shown products; an out-of-stock card does
    // not react.
    Q_INVOKABLE void addShownProduct(int row);
    // Opens the details of the card at `row`.
    Q_INVOKABLE void openDetails(int row);

    // True when the text was dealt with as a code (added, failed with a message, or ignored
    // while another code is being added); false when it is to be searched.
    QCoro::Task<bool> tryAddScannedBarcodeProduct(QString text);
    // The card's add: the product's current row (or the card's product when that fails) into
    // the cart, then the field emptied and focused.
    QCoro::Task<void> addProductToCart(PosProductModel product);

Q_SIGNALS:
    void catalogueChanged();
    void saleControllerChanged();
    void scanBusyChanged();
    void showProductsChanged();
    // The view empties its field.
    void clearFieldRequested();
    // The view focuses its field: caret at the end, or the whole text selected.
    void focusRequested(bool selectAll);
    // The cashier is working in the search field / has left it.
    void searchModeEntered();
    void searchModeExited();

private:
    void setScanBusy(bool busy);
    // Cancels the pending code and trims the text; blanks clear the search.
    QString takeText(const QString &text);
    QCoro::Task<void> runCode(QString text);
    void focusAfterFrame();

    QPointer<PosProductController> m_catalogue;
    QPointer<PosSaleController> m_sale;
    QPointer<PosController> m_context;
    // Told while a code of the field is looked up: the till's commands pressed meanwhile wait.
    QPointer<PosSearchFocusService> m_searchFocus;
    kit::Timer m_scanTimer;
    QString m_pendingText;
    qint64 m_lastEditMs = 0;
    bool m_scanDeferred = false;
    bool m_scanBusy = false;
};
