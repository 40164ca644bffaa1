#include "sets/SetsFile.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/Failure.h"
#include "core/FileExists.h"
#include "core/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace tess {

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LeMark("\xFF\xFE", 2);

QString fromUtf16Le(QByteArrayView bytes) {
    // Code units are taken as they are, unpaired surrogates included.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes[2 * i]);
        const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = QChar(char16_t(low | (high << 8)));
    }
    return text;
}

QByteArray toUtf16Le(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

std::optional<QString> fromStrictUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

constexpr int kPathFileAccessError = 75;

} // namespace

QString decodeTextFileBytes(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QString();
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first == 0xFF || first == 0xFE)
        return fromUtf16Le(QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith(kUtf8Mark)) {
        if (std::optional<QString> text = fromStrictUtf8(QByteArrayView(bytes).sliced(3)))
            return *text;
    } else if (std::optional<QString> text = fromStrictUtf8(bytes)) {
        return *text;
    }
    return fromWindows1252(bytes);
}

QString ReadTextFile(const QString& path) {
    if (!FileExists(path))
        return QString();
    if (QFileInfo(path).isDir())
        throw Failure(QStringLiteral("Path/File access error: ") + nativePath(path),
                      kPathFileAccessError);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Permission denied: ") + nativePath(path),
                      ErrorNumber::PermissionDenied);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("The file %1 could not be read: %2")
                          .arg(nativePath(path), file.errorString()));
    return decodeTextFileBytes(bytes);
}

namespace {

// Calls `take` with the number (from 1) and the pieces of every line of a sets
// text that holds the separator: CRs dropped, lines ending at LF, each line cut
// at every occurrence of the separator.
template <class Take>
void forEachSetLine(const QString& text, const QString& separator, Take take) {
    if (separator.isEmpty())
        return;
    QString lines = text;
    lines.remove(QLatin1Char('\r'));
    int number = 0;
    for (const QStringView line : QStringView(lines).split(QLatin1Char('\n'))) {
        ++number;
        if (!line.isEmpty() && line.contains(separator))
            take(number, line.split(separator));
    }
}

} // namespace

QList<FindReplaceSet> ParseSetLines(const QString& text, const QString& separator) {
    QList<FindReplaceSet> sets;
    forEachSetLine(text, separator, [&](int, const QList<QStringView>& pieces) {
        sets.append({pieces.value(0).toString(), pieces.value(1).toString()});
    });
    return sets;
}

QList<int> linesWithRepeatedSeparator(const QString& text, const QString& separator) {
    QList<int> numbers;
    // Cut as ParseSetLines cuts, so that "a:::b" holds "::" once.
    forEachSetLine(text, separator, [&](int number, const QList<QStringView>& pieces) {
        if (pieces.size() > 2)
            numbers << number;
    });
    return numbers;
}

QByteArray setsFileBytes(const QStringList& finds, const QStringList& replaces) {
    QString text;
    for (qsizetype k = 0; k < finds.size(); ++k)
        text += finds[k] + QStringLiteral("::") + replaces.value(k) + QStringLiteral("\r\n");
    if (text.isEmpty())
        return QByteArray();
    // The code page is the plain form, but only where the reader takes the
    // bytes back as the same text: a character outside it, or bytes that
    // would pass for UTF-8 or begin like UTF-16, go as UTF-16 instead.
    if (const std::optional<QByteArray> plain = toWindows1252(text);
        plain && decodeTextFileBytes(*plain) == text)
        return *plain;
    return kUtf16LeMark + toUtf16Le(text);
}

void SaveSetsFile(Dialogs& dialogs, const QString& path, const QStringList& finds,
                  const QStringList& replaces) {
    if (FileExists(path) &&
        !dialogs.question(QStringLiteral("Are you sure you wish to overwrite ") + path +
                              QStringLiteral(" ?"),
                          applicationTitle()))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QFileInfo info(path);
        if (info.isDir())
            throw Failure(QStringLiteral("Path/File access error: ") + nativePath(path),
                          kPathFileAccessError);
        if (!info.absoluteDir().exists())
            throw Failure(QStringLiteral("Path not found: ") + nativePath(path),
                          ErrorNumber::PathNotFound);
        throw Failure(QStringLiteral("Permission denied: ") + nativePath(path),
                      ErrorNumber::PermissionDenied);
    }
    const QByteArray bytes = setsFileBytes(finds, replaces);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Failure(QStringLiteral("The file %1 could not be written: %2")
                          .arg(nativePath(path), file.errorString()));
}

} // namespace tess
