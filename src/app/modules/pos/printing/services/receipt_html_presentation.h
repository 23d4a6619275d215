#pragma once
// The business server's receipt HTML as this program shows it on screen and, when its own
// receipt cannot be printed, prints it as a picture. Scripts never run in it, so a QR code the
// server leaves to a script would show as its payload, a line of base64 text: that text is
// replaced by the code itself, drawn as the paper draws it. Every date and time in the text is
// set apart as one left-to-right run, so in a right-to-left receipt it still reads as written.
#include <QString>
#include <optional>

namespace receipt_html {

// `html` with the QR payload's text (outside tags, scripts and styles) replaced by an image of
// its code, and the dates and times of its text isolated. Tags, attributes, scripts, styles and
// comments are left as they are.
QString present(const QString &html, const std::optional<QString> &qrPayload);

// The <img> of the code of `payload` (a PNG in a data address); empty when it has no code.
QString qrImageTag(const QString &payload);

} // namespace receipt_html
