#include "engine/InputFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <optional>
#if defined(Q_OS_UNIX)
#include <cerrno>
#include <sys/stat.h>
#endif

namespace tess {

namespace {

// True when the path is a link that leads round in a loop of links.
bool IsLinkLoop(const QString& path) {
#if defined(Q_OS_UNIX)
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) != 0 && errno == ELOOP;
#else
    Q_UNUSED(path);
    return false;
#endif
}

// The names in a zip package's central directory; nothing when the file is
// no zip package or its directory cannot be read (the office then tells what
// is wrong with it).
std::optional<QStringList> ZipEntryNames(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(4) != QByteArrayLiteral("PK\x03\x04"))
        return std::nullopt;
    // The end record is 22 bytes and may be followed by a comment of up to
    // 65535 bytes.
    const qint64 size = file.size();
    const qint64 tailStart = std::max<qint64>(0, size - (22 + 65535));
    if (!file.seek(tailStart))
        return std::nullopt;
    const QByteArray tail = file.readAll();
    const qsizetype end = tail.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0 || tail.size() - end < 22)
        return std::nullopt;
    const auto* record = reinterpret_cast<const uchar*>(tail.constData() + end);
    const quint16 entries = qFromLittleEndian<quint16>(record + 10);
    const quint32 directorySize = qFromLittleEndian<quint32>(record + 12);
    const quint32 directoryStart = qFromLittleEndian<quint32>(record + 16);
    if (qint64(directoryStart) + directorySize > size || !file.seek(directoryStart))
        return std::nullopt;
    const QByteArray directory = file.read(directorySize);
    if (directory.size() != qsizetype(directorySize))
        return std::nullopt;
    QStringList names;
    qsizetype at = 0;
    for (int entry = 0; entry < entries; ++entry) {
        if (directory.size() - at < 46 || directory.mid(at, 4) != QByteArrayLiteral("PK\x01\x02"))
            return std::nullopt;
        const auto* header = reinterpret_cast<const uchar*>(directory.constData() + at);
        const quint16 nameLength = qFromLittleEndian<quint16>(header + 28);
        const quint16 extraLength = qFromLittleEndian<quint16>(header + 30);
        const quint16 commentLength = qFromLittleEndian<quint16>(header + 32);
        if (directory.size() - at - 46 < nameLength)
            return std::nullopt;
        names << QString::fromUtf8(directory.mid(at + 46, nameLength));
        at += 46 + nameLength + extraLength + commentLength;
    }
    return names;
}

} // namespace

QString InputFileProblem(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        if (info.isSymLink() && IsLinkLoop(path))
            return QStringLiteral("the file cannot be reached: it is a link to %1, and the "
                                  "links go round in a loop")
                .arg(QDir::toNativeSeparators(info.symLinkTarget()));
        if (info.isSymLink())
            return QStringLiteral("the file does not exist (it is a link to %1, which is missing)")
                .arg(QDir::toNativeSeparators(info.symLinkTarget()));
        return QStringLiteral("the file does not exist");
    }
    if (info.isDir())
        return info.isReadable() ? QStringLiteral("it is a folder, not a file")
                                 : QStringLiteral("the folder cannot be read (permission denied)");
    if (!info.isReadable())
        return QStringLiteral("the file cannot be read (permission denied)");
    if (info.isFile() && info.size() == 0)
        return QStringLiteral("the file is empty");
    // An OpenDocument (or StarOffice XML) package without its cells would be
    // loaded as an empty spreadsheet. Office Open XML packages (.xlsx) have
    // neither a mimetype nor a manifest there, and no content.xml either.
    if (const auto names = ZipEntryNames(path);
        names &&
        (names->contains(QStringLiteral("mimetype")) ||
         names->contains(QStringLiteral("META-INF/manifest.xml"))) &&
        !names->contains(QStringLiteral("content.xml")))
        return QStringLiteral("the file is damaged: its package has no content.xml, which "
                              "holds the cells");
    return QString();
}

} // namespace tess
