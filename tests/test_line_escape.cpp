// File names on one line of output: what could break or forge a line is
// written as an escape, everything else as it is.
#include "QtPrinters.h"
#include "batch/LineEscape.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

using tess::EscapeForLine;
using tess::EscapeNameBytes;

namespace {

QString utf16(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

TEST(LineEscape, ControlCharactersAndLineBreaksBecomeEscapes) {
    const struct {
        QString text;
        QString line;
    } cases[] = {
        {utf16(u""), utf16(u"")},
        {utf16(u"Prices 2024.ods"), utf16(u"Prices 2024.ods")},
        {utf16(u"new\nline"), utf16(uR"(new\nline)")},
        {utf16(u"a\r\nb"), utf16(uR"(a\r\nb)")},
        {utf16(u"tab\there"), utf16(uR"(tab\there)")},
        {QString::fromUtf16(u"nul\0x", 5), utf16(uR"(nul\x00x)")},
        {utf16(u"\x01\x1b\x1f"), utf16(uR"(\x01\x1b\x1f)")},
        {utf16(u"vertical\vfeed\f"), utf16(uR"(vertical\x0bfeed\x0c)")},
        {utf16(u"del\x7f"), utf16(uR"(del\x7f)")},
        // C1 controls, the next line character among them.
        {utf16(u"\u0080\u0085\u009f"), utf16(uR"(\x80\x85\x9f)")},
        {utf16(u"line\u2028paragraph\u2029"), utf16(uR"(line\u2028paragraph\u2029)")},
        // Printable characters stay, outside the BMP too.
        {utf16(u"caf\u00e9 \u00a0\u4e2d \U0001F600"), utf16(u"caf\u00e9 \u00a0\u4e2d \U0001F600")},
        // A backslash stays: Windows paths keep their look.
        {utf16(uR"(C:\Users\Ann\a\nb.ods)"), utf16(uR"(C:\Users\Ann\a\nb.ods)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(EscapeForLine(c.text), c.line);
    }
}

TEST(LineEscape, NameBytesThatAreNotUtf8AreWrittenByteByByte) {
    const struct {
        QByteArray bytes;
        QString line;
    } cases[] = {
        {"", utf16(u"")},
        {"plain.ods", utf16(u"plain.ods")},
        {"caf\xc3\xa9.ods", utf16(u"caf\u00e9.ods")},
        {"\xf0\x9f\x98\x80.ods", utf16(u"\U0001F600.ods")},
        // Decoded characters are escaped like text.
        {"a\nb\tc", utf16(uR"(a\nb\tc)")},
        {QByteArray("a\0b", 3), utf16(uR"(a\x00b)")},
        {"\xc2\x85|\xe2\x80\xa8", utf16(uR"(\x85|\u2028)")},
        // Not UTF-8: a Latin-1 name, bytes that never start a character.
        {"caf\xe9.ods", utf16(uR"(caf\xe9.ods)")},
        {"\xff\xfe", utf16(uR"(\xff\xfe)")},
        {"\x80x", utf16(uR"(\x80x)")},
        {"\xf8\x88\x80\x80\x80", utf16(uR"(\xf8\x88\x80\x80\x80)")},
        // Overlong forms, surrogates, beyond U+10FFFF.
        {"\xc0\xaf", utf16(uR"(\xc0\xaf)")},
        {"\xe0\x80\xaf", utf16(uR"(\xe0\x80\xaf)")},
        {"\xed\xa0\x80", utf16(uR"(\xed\xa0\x80)")},
        {"\xf4\x90\x80\x80", utf16(uR"(\xf4\x90\x80\x80)")},
        // A sequence cut short: at the end, or by a byte that is no
        // continuation, which then stands for itself.
        {"ab\xe2\x82", utf16(uR"(ab\xe2\x82)")},
        {"\xe2(\xa1", utf16(uR"(\xe2(\xa1)")},
        {"\xe2\x82\n", utf16(uR"(\xe2\x82\n)")},
        // The largest code point and the smallest of each length decode.
        {"\xf4\x8f\xbf\xbf", QString::fromUcs4(U"\U0010FFFF")},
        {"\xc2\xa0\xe0\xa0\x80\xf0\x90\x80\x80", QString::fromUcs4(U"\u00a0\u0800\U00010000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(EscapeNameBytes(c.bytes), c.line);
    }
}
