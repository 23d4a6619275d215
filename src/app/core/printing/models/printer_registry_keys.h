#pragma once
// The preferences keys under which the machine's printer registry is kept: the configured
// printers and the ones chosen for the cashier and the kitchen, and the brand routing. A
// staff sign-out carries them over, so they outlive the point of sale that writes them.
#include <QString>

struct PrinterRegistryKeys {
    static const QString savedPrinters;
    static const QString cashierPrinterId;
    static const QString kitchenDefaultPrinterId;
    static const QString brandPrinterMap;
};
