#pragma once
// The discount rules. Replies are read without the usual envelope; whatever does not fit,
// and every reading error, is serverException.
#include "app/core/class/request_result.h"
#include "app/data/models/pos/pos_discount_model.h"

#include <QList>
#include <qcoro/qcorotask.h>

class PosDiscountRemoteDataSource
{
public:
    // The first page: the list under `data`, else `discounts`, else the reply itself.
    QCoro::Task<Result<QList<PosDiscountModel>>> getDiscounts() const;
    // The rule under `data`; a reply with `success` (true or 1) and no `data` gives a
    // placeholder rule with id 0.
    QCoro::Task<Result<PosDiscountModel>> createDiscount(kit::Json body) const;
    // Puts "_method" "PUT" into the caller's body before sending it. A reply without `data`
    // that reports success gives a placeholder rule with `ruleId`.
    QCoro::Task<Result<PosDiscountModel>> updateDiscount(int ruleId, kit::Json &body) const;
    QCoro::Task<Result<bool>> deleteDiscount(int ruleId) const;
    QCoro::Task<Result<bool>> toggleDiscountActive(int ruleId) const;

    // What a create or update that reports success without the rule yields.
    static PosDiscountModel placeholderRule(qint64 id);

private:
    QCoro::Task<Result<PosDiscountModel>> sendUpdate(int ruleId, kit::Json body) const;
};
