#include "core/ScrambleText.h"

#include <QByteArray>
#include <QCoreApplication>

namespace tess {

namespace {

// Walks the codes with the key, shifting each by +k or -k and keeping the
// result within 1 to 255. The window handles its pending events before every
// character.
QByteArray shift(const QByteArray& codes, const QByteArray& key, int direction) {
    QByteArray result;
    result.reserve(codes.size());
    qsizetype position = 0;
    for (const char code : codes) {
        QCoreApplication::processEvents();
        const int c = static_cast<unsigned char>(code);
        const int k = key.isEmpty() ? 0 : static_cast<unsigned char>(key[position]);
        if (!key.isEmpty())
            position = (position + 1) % key.size();
        int v = c + direction * k;
        if (v > 255)
            v -= 255;
        if (v <= 0)
            v += 255;
        result.append(char(v));
    }
    return result;
}

} // namespace

QString ScrambleText(const QString& text, const QString& key) {
    return QString::fromLatin1(shift(text.toUtf8(), key.toUtf8(), +1));
}

QString UnscrambleText(const QString& text, const QString& key) {
    return QString::fromUtf8(shift(text.toLatin1(), key.toUtf8(), -1));
}

} // namespace tess
