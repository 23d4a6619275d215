#pragma once
// The totals of a cart, in whole cents, each row of the cart's totals block in one basis:
//   subtotal - discountBeforeTax + tax = finalTotal
// The sale sends the subtotal as its total before tax (before the invoice discount), the tax
// after the discount and the final total.
// The invoice discount is taken from the total with tax and split between the tax and the
// part without tax in the proportion of the cart's tax to its total with tax.
#include "app/modules/pos/sale/controllers/cart/pos_cart_lines_model.h"
#include "kit/decimal.h"

struct PosCartTotals {
    // The sum of the line totals: without tax, after the line discounts.
    kit::Decimal subtotal;
    // The invoice discount taken off, with tax.
    kit::Decimal invoiceDiscount;
    // Its part without tax.
    kit::Decimal discountBeforeTax;
    // The tax after the invoice discount.
    kit::Decimal tax;
    // subtotal - discountBeforeTax + tax.
    kit::Decimal finalTotal;

    // A percentage discount takes `value` percent of the total with tax; any other takes
    // `value`; either is held within 0 and that total.
    static PosCartTotals of(const QList<PosCartLine> &lines, bool percentage, double value);
};
