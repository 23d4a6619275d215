#pragma once
// The receipt designs route's only binding: the HTML receipt service when it is missing
// (rebuilt on demand) and the screen's controller (built when first asked for).
struct PosReceiptTemplatesBinding {
    static void dependencies();
};
