#pragma once

// Binding of the printer registry screen "/pos/printers"; the route runs it after PosBinding,
// so a type PosBinding has registered already is kept, not registered twice.
struct PosPrinterSettingsBinding {
    static void dependencies();
};
