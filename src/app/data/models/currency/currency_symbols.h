#pragma once
#include <QString>

// The display symbol of a currency code ("SAR" gives "ر.س"), looked up exactly as written;
// any other code is its own symbol.
QString currencySymbol(const QString &code);
