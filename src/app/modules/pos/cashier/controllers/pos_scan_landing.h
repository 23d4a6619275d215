#pragma once
// Where a scanned code lands: its product is looked for in the catalogue's loaded page first and
// then among the server's suggestions (only a product carrying exactly that code), its current row
// is fetched, and it is added to the cart in hand; a code that finds nothing, or fails, is said.
#include "app/data/models/pos/pos_product_model.h"
#include "app/modules/pos/catalogue/controllers/pos_product_code_index.h"
#include "kit/container.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// The scanner's channel: codes read, looked up and added.
Q_DECLARE_LOGGING_CATEGORY(lcPosBarcode)

class PosProductController;
class PosSaleController;

class PosScanLanding : public QObject
{
    Q_OBJECT
public:
    // How long a code read as the till opens waits for its catalogue's first load to begin.
    static constexpr qint64 kFirstLoadDueMs = 2000;

    PosScanLanding(kit::Container &container, PosSaleController *sale, QObject *parent = nullptr);

    // Looks the code up and adds its product to the cart. `held`: the code was read from keys held
    // back from a dialog or a field; a product whose extras would be asked in a dialog of their own
    // then waits, said aloud, while `dialogOpen` answers true.
    QCoro::Task<void> land(QString code, bool held, std::function<bool()> dialogOpen);

private:
    std::optional<PosProductModel> findLoadedProduct(const QString &code);

    kit::Container &m_container;
    QPointer<PosSaleController> m_sale;
    PosProductCodeIndex m_codeIndex;
    QPointer<PosProductController> m_indexedCatalogue;
    bool m_codeIndexStale = true;
};
