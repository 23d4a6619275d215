import QtQuick
import QtQuick.Controls
import Qalvorin

// A spin box for a part of a date or a time (a year, a month, a day, an hour): the number as
// it is, never grouped by thousands ("2026", not "2,026" or "٢٬٠٢٦"), in the digits of the
// application's other numbers. A typed number is read by the one reader of typed numbers;
// what it refuses leaves the value as it was.
SpinBox {
    id: box
    textFromValue: (value, locale) => String(value)
    valueFromText: (text, locale) => NumberFormat.typedWhole(text, box.value)
}
