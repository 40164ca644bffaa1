#include "filelist/FileAttributes.h"

#include "core/Failure.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif

namespace tess {

namespace {

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QDir::separator();
}

QString withoutTrailingSeparator(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && isSeparator(path[end - 1]))
        --end;
    return path.left(end);
}

bool nameIsHidden(const QString& path) {
    qsizetype start = path.size();
    while (start > 0 && !isSeparator(path[start - 1]))
        --start;
    const QStringView name = QStringView(path).mid(start);
    return name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

#ifdef Q_OS_UNIX
[[noreturn]] void throwFor(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        throw Failure(QStringLiteral("Path not found"), ErrorNumber::PathNotFound);
    case EACCES:
    case EPERM:
        throw Failure(QStringLiteral("Permission denied"), ErrorNumber::PermissionDenied);
    default:
        throw Failure(QStringLiteral("Path/File access error"), 75);
    }
}

int typeBits(mode_t mode) {
    if (S_ISDIR(mode))
        return Attribute::Directory;
    if (S_ISREG(mode))
        return Attribute::Archive;
    return 0;
}
#endif

} // namespace

int FileAttributes(const QString& path) {
    if (path.isEmpty())
        throw Failure(QStringLiteral("Path not found"), ErrorNumber::PathNotFound);
    const QString plain = withoutTrailingSeparator(path);
    int bits = nameIsHidden(plain) ? Attribute::Hidden : 0;
#ifdef Q_OS_UNIX
    const QByteArray encoded = QFile::encodeName(plain);
    struct stat own {};
    if (::lstat(encoded.constData(), &own) != 0)
        throwFor(errno);
    if (!(own.st_mode & S_IWUSR))
        bits |= Attribute::ReadOnly;
    if (S_ISLNK(own.st_mode)) {
        bits |= Attribute::ReparsePoint;
        struct stat target {};
        if (::stat(encoded.constData(), &target) == 0)
            bits |= typeBits(target.st_mode);
    } else {
        bits |= typeBits(own.st_mode);
    }
#else
    const QFileInfo info(plain);
    if (!info.exists() && !info.isSymLink())
        throw Failure(QStringLiteral("Path not found"), ErrorNumber::PathNotFound);
    if (!info.isWritable())
        bits |= Attribute::ReadOnly;
    if (info.isSymLink())
        bits |= Attribute::ReparsePoint;
    if (info.isDir())
        bits |= Attribute::Directory;
    else if (info.isFile())
        bits |= Attribute::Archive;
#endif
    return bits;
}

bool IsRootFolder(const QString& path) {
    if (path.isEmpty())
        return false;
    return QDir(path).isRoot();
}

} // namespace tess
