#pragma once

#include <QByteArray>
#include <QString>

namespace tess {

// A text made safe for one line of output: line breaks, tabs and every other
// control character are written as escapes (\n, \r, \t, \xNN; the Unicode
// line and paragraph separators as \u2028 and \u2029), so that a file name
// can never split or forge a line.
QString EscapeForLine(const QString& text);

// A name as the file system holds it (bytes): what decodes as UTF-8 is shown
// as text, escaped as above; every byte that does not is written as \xNN.
QString EscapeNameBytes(const QByteArray& bytes);

} // namespace tess
