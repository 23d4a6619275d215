#pragma once
// The HTML receipt route's only binding: reads the route's arguments, makes sure the receipt,
// cache, raster and print services are there (for the life of the process) and builds the
// screen's controller, replacing the one of the sale shown before.
struct PosReceiptHtmlBinding {
    static void dependencies();
};
