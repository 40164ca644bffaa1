#include "filelist/FolderListing.h"

#include "core/Failure.h"
#include "filelist/FileAttributes.h"
#include "filelist/WildcardPattern.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tess {

namespace {

bool namesInOrder(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

template <typename Entry> void sortByName(QList<Entry>& entries) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return namesInOrder(a.name, b.name); });
}

bool matchesAny(const QList<WildcardPattern>& patterns, const QString& name) {
    for (const WildcardPattern& pattern : patterns)
        if (pattern.matches(name))
            return true;
    return false;
}

} // namespace

QList<PresentFile> ListPresentFiles(const QString& folder, const WildcardPattern& pattern) {
    return ListPresentFiles(folder, QList<WildcardPattern>{pattern});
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

QByteArray identityOf(const struct stat& info) {
    QByteArray identity(sizeof(info.st_dev) + sizeof(info.st_ino), Qt::Uninitialized);
    std::memcpy(identity.data(), &info.st_dev, sizeof(info.st_dev));
    std::memcpy(identity.data() + sizeof(info.st_dev), &info.st_ino, sizeof(info.st_ino));
    return identity;
}

bool isHiddenName(const QString& name) {
    return name.startsWith(QLatin1Char('.'));
}

// A name that is not valid in the system's encoding cannot be decoded and
// encoded back: its path would name no file, so it is not present.
bool roundTrips(const QString& name, const char* raw) {
    return !name.contains(QChar::ReplacementCharacter) || QFile::encodeName(name) == raw;
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

struct Entry {
    const char* name;
    unsigned char type; // DT_DIR, DT_REG, DT_LNK, DT_UNKNOWN, ...
};

// An open folder whose entries are examined relative to it, which spares the
// file system a lookup of the whole path for every entry. On Linux the
// entries are read straight into a buffer of the object's own, without the
// allocation and the extra status call of a directory stream.
class OpenFolder {
public:
    explicit OpenFolder(const QString& folder) {
        QByteArray encoded = QFile::encodeName(folder);
        if (encoded.isEmpty())
            encoded = "/";
#ifdef Q_OS_LINUX
        fd_ = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        error_ = fd_ >= 0 ? 0 : errno;
#else
        dir_ = ::opendir(encoded.constData());
        error_ = dir_ ? 0 : errno;
        fd_ = dir_ ? ::dirfd(dir_) : -1;
#endif
    }
    ~OpenFolder() {
#ifdef Q_OS_LINUX
        if (fd_ >= 0)
            ::close(fd_);
#else
        if (dir_)
            ::closedir(dir_);
#endif
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    bool isOpen() const {
        return fd_ >= 0;
    }
    int error() const {
        return error_;
    }

    // The next entry other than "." and ".."; false at the end (or when the
    // folder cannot be read further).
    bool next(Entry& entry) {
        for (;;) {
            if (!readOne(entry))
                return false;
            if (!isDotOrDotDot(entry.name))
                return true;
        }
    }

    // stat (following links) or lstat of an entry; false when it fails.
    bool examine(const char* name, struct stat& info, bool followLinks) const {
        return ::fstatat(fd_, name, &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
    }

private:
#ifdef Q_OS_LINUX
    bool readOne(Entry& entry) {
        if (offset_ >= filled_) {
            const ssize_t got = ::getdents64(fd_, buffer_, sizeof buffer_);
            if (got <= 0)
                return false;
            filled_ = got;
            offset_ = 0;
        }
        const auto* record = reinterpret_cast<const dirent64*>(buffer_ + offset_);
        offset_ += record->d_reclen;
        entry = {record->d_name, record->d_type};
        return true;
    }

    alignas(dirent64) char buffer_[16384];
    ssize_t filled_ = 0;
    ssize_t offset_ = 0;
#else
    bool readOne(Entry& entry) {
        const dirent* record = ::readdir(dir_);
        if (!record)
            return false;
        entry = {record->d_name, record->d_type};
        return true;
    }

    DIR* dir_ = nullptr;
#endif
    int fd_ = -1;
    int error_ = 0;
};

} // namespace

QList<Subfolder> ListSubfolders(const QString& folder) {
    OpenFolder dir(folder);
    if (!dir.isOpen())
        throwFor(dir.error());
    QList<Subfolder> found;
    Entry entry{};
    while (dir.next(entry)) {
        if (entry.type != DT_DIR && entry.type != DT_LNK && entry.type != DT_UNKNOWN)
            continue;
        struct stat info {};
        if (!dir.examine(entry.name, info, true) || !S_ISDIR(info.st_mode))
            continue;
        const QString name = QFile::decodeName(entry.name);
        found.append({name, identityOf(info),
                      roundTrips(name, entry.name) ? QByteArray() : QByteArray(entry.name)});
    }
    sortByName(found);
    return found;
}

QList<PresentFile> ListPresentFiles(const QString& folder, const QList<WildcardPattern>& patterns,
                                    QList<QByteArray>* undecodable) {
    QList<PresentFile> found;
    OpenFolder dir(folder);
    if (!dir.isOpen())
        return found;
    Entry entry{};
    while (dir.next(entry)) {
        if (entry.type == DT_DIR)
            continue;
        const QString name = QFile::decodeName(entry.name);
        if (!matchesAny(patterns, name))
            continue;
        if (!roundTrips(name, entry.name)) {
            if (undecodable)
                undecodable->append(QByteArray(entry.name));
            continue;
        }
        const bool hidden = isHiddenName(name);
        if (entry.type == DT_REG) {
            // A regular file's entry tells its presence. Its attributes can
            // only be archive + hidden alone when its name is hidden, and
            // then the owner's write permission decides.
            bool plainDotFile = false;
            if (hidden) {
                struct stat own {};
                if (!dir.examine(entry.name, own, false))
                    continue;
                plainDotFile = S_ISREG(own.st_mode) && (own.st_mode & S_IWUSR);
            }
            found.append({name, plainDotFile});
            continue;
        }
        // A link or an entry of unknown type: what it leads to decides.
        struct stat target {};
        if (!dir.examine(entry.name, target, true) || !S_ISREG(target.st_mode))
            continue;
        struct stat own {};
        if (!dir.examine(entry.name, own, false))
            continue;
        found.append({name, hidden && S_ISREG(own.st_mode) && (own.st_mode & S_IWUSR)});
    }
    sortByName(found);
    return found;
}

QByteArray FolderIdentity(const QString& folder) {
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QByteArray();
    return identityOf(info);
}

#else

QList<Subfolder> ListSubfolders(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        throw Failure(QStringLiteral("Path not found"), ErrorNumber::PathNotFound);
    if (!info.isReadable())
        throw Failure(QStringLiteral("Permission denied"), ErrorNumber::PermissionDenied);
    QList<Subfolder> found;
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        found.append({it.fileName(), FolderIdentity(it.filePath())});
    }
    sortByName(found);
    return found;
}

QList<PresentFile> ListPresentFiles(const QString& folder, const QList<WildcardPattern>& patterns,
                                    QList<QByteArray>*) {
    QList<PresentFile> found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (!matchesAny(patterns, name) || !it.fileInfo().isFile())
            continue;
        int attributes = 0;
        try {
            attributes = FileAttributes(it.filePath());
        } catch (...) {
            continue;
        }
        found.append({name, attributes == (Attribute::Archive | Attribute::Hidden)});
    }
    sortByName(found);
    return found;
}

QByteArray FolderIdentity(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() ? info.canonicalFilePath().toCaseFolded().toUtf8() : QByteArray();
}

#endif

} // namespace tess
