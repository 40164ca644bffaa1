#include "filelist/FolderListing.h"

#include "shell/Failure.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace tess {

void SortFolderNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

#ifdef Q_OS_UNIX

namespace {

[[noreturn]] void throwFor(int error) {
    if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP)
        throw Failure(QStringLiteral("Path not found"), ErrorNumber::PathNotFound);
    if (error == EACCES || error == EPERM)
        throw Failure(QStringLiteral("Permission denied"), ErrorNumber::PermissionDenied);
    throw Failure(QStringLiteral("Path/File access error"), 75);
}

QByteArray folderPrefix(const QString& folder) {
    QByteArray prefix = QFile::encodeName(folder);
    if (!prefix.endsWith('/'))
        prefix += '/';
    return prefix;
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Calls visit(name, isFolder) for every entry; false when the folder cannot
// be opened (errno tells why).
template <typename Visit> bool readFolder(const QString& folder, Visit visit) {
    const QByteArray prefix = folderPrefix(folder);
    DIR* dir = ::opendir(prefix.constData());
    if (!dir)
        return false;
    QByteArray path = prefix;
    while (const dirent* entry = ::readdir(dir)) {
        if (isDotOrDotDot(entry->d_name))
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            path.truncate(prefix.size());
            path += entry->d_name;
            struct stat target {};
            isFolder = ::stat(path.constData(), &target) == 0 && S_ISDIR(target.st_mode);
        }
        visit(entry->d_name, isFolder);
    }
    ::closedir(dir);
    return true;
}

} // namespace

QStringList ListSubfolderNames(const QString& folder) {
    QStringList names;
    const bool read = readFolder(folder, [&](const char* name, bool isFolder) {
        if (isFolder)
            names << QFile::decodeName(name);
    });
    if (!read)
        throwFor(errno);
    SortFolderNames(names);
    return names;
}

QStringList ListNonFolderNames(const QString& folder) {
    QStringList names;
    readFolder(folder, [&](const char* name, bool isFolder) {
        if (!isFolder)
            names << QFile::decodeName(name);
    });
    SortFolderNames(names);
    return names;
}

QByteArray FolderIdentity(const QString& folder) {
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QByteArray();
    QByteArray identity(sizeof(info.st_dev) + sizeof(info.st_ino), Qt::Uninitialized);
    memcpy(identity.data(), &info.st_dev, sizeof(info.st_dev));
    memcpy(identity.data() + sizeof(info.st_dev), &info.st_ino, sizeof(info.st_ino));
    return identity;
}

#else

namespace {
QStringList listNames(const QString& folder, QDir::Filters filters) {
    QStringList names;
    QDirIterator it(folder, filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    SortFolderNames(names);
    return names;
}
} // namespace

QStringList ListSubfolderNames(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        throw Failure(QStringLiteral("Path not found"), ErrorNumber::PathNotFound);
    if (!info.isReadable())
        throw Failure(QStringLiteral("Permission denied"), ErrorNumber::PermissionDenied);
    return listNames(folder, QDir::Dirs);
}

QStringList ListNonFolderNames(const QString& folder) {
    return listNames(folder, QDir::Files);
}

QByteArray FolderIdentity(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() ? info.canonicalFilePath().toCaseFolded().toUtf8() : QByteArray();
}

#endif

} // namespace tess
