#include "batch/LineEscape.h"

#include <QList>

namespace tess {

namespace {

QString hexEscape(unsigned value) {
    return QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
}

void appendEscaped(QString& out, char32_t code) {
    switch (code) {
    case U'\n':
        out += QStringLiteral("\\n");
        return;
    case U'\r':
        out += QStringLiteral("\\r");
        return;
    case U'\t':
        out += QStringLiteral("\\t");
        return;
    case U'\u2028':
        out += QStringLiteral("\\u2028");
        return;
    case U'\u2029':
        out += QStringLiteral("\\u2029");
        return;
    default:
        break;
    }
    if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
        out += hexEscape(unsigned(code));
        return;
    }
    if (code > 0xffff) {
        const char16_t pair[2] = {QChar::highSurrogate(code), QChar::lowSurrogate(code)};
        out += QStringView(pair, 2);
    } else {
        out += QChar(char16_t(code));
    }
}

// The length of the well-formed UTF-8 sequence at `at` and its code point,
// or 0 when the bytes there are not one.
int utf8Sequence(const QByteArray& bytes, qsizetype at, char32_t& code) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xe0) == 0xc0) {
        length = 2, code = lead & 0x1f, minimum = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, code = lead & 0x0f, minimum = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3f);
    }
    if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

} // namespace

QString EscapeForLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t code : text.toUcs4())
        appendEscaped(out, code);
    return out;
}

QString EscapeNameBytes(const QByteArray& bytes) {
    QString out;
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t code = 0;
        const int length = utf8Sequence(bytes, at, code);
        if (length == 0) {
            out += hexEscape(static_cast<unsigned char>(bytes[at]));
            ++at;
        } else {
            appendEscaped(out, code);
            at += length;
        }
    }
    return out;
}

} // namespace tess
