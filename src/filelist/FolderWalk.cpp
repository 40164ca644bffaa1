#include "filelist/FolderWalk.h"

#include "engine/PathRoutines.h"
#include "filelist/FileAttributes.h"
#include "filelist/FolderListing.h"
#include "filelist/UiYield.h"
#include "filelist/WildcardPattern.h"
#include "shell/Failure.h"
#include "shell/Procedure.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tess {

QStringList GetFilesInFolder(const QString& folder, const QString& pattern) {
    try {
        QString prefix = folder;
        if (!prefix.endsWith(QDir::separator()))
            prefix += QDir::separator();
        const WildcardPattern wildcard(pattern);
        QStringList kept;
        for (const QString& name : ListNonFolderNames(prefix)) {
            if (wildcard.matches(name) && FileIsPresent(prefix + name))
                kept << name;
        }
        return kept;
    } catch (...) {
        return {};
    }
}

bool FileIsPresent(const QString& path) {
    if (path.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
#else
    return QFileInfo(path).isFile();
#endif
}

bool HasBadNameCharacters(const QString& name) {
    for (QChar c : name) {
        const char16_t code = c.unicode();
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?' ||
            c == QChar::ReplacementCharacter)
            return true;
    }
    return false;
}

namespace {

// Attribute values of folders the walk never enters (unless they are the
// root of a drive): directory + hidden + system, and the same with a
// reparse point.
constexpr int kHiddenSystemFolder = 22;
constexpr int kHiddenSystemLink = 1046;

bool isEnterable(int attributes) {
    return attributes != kHiddenSystemFolder && attributes != kHiddenSystemLink;
}

bool isAcceptableName(const QString& name) {
    return name.size() < kPathLengthLimit && !HasBadNameCharacters(name) &&
           !name.contains(QLatin1Char('?')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

// One walk: the folders already taken and the pacing of the message loop are
// shared by all its levels.
class Walk {
public:
    explicit Walk(Dialogs& dialogs) : dialogs_(dialogs) {}

    // Remembers the folder as taken; false when it had been taken already.
    bool take(const QString& folder) {
        const QByteArray identity = FolderIdentity(folder);
        if (identity.isEmpty())
            return true; // cannot be examined: the checks below drop it
        if (taken_.contains(identity))
            return false;
        taken_.insert(identity);
        return true;
    }

    void level(QStringList& folders, bool recurse);

private:
    void listSubfolders(const QString& folder, QStringList& found);

    Dialogs& dialogs_;
    MessageLoopYield yield_;
    QSet<QByteArray> taken_;
};

void Walk::listSubfolders(const QString& folder, QStringList& found) {
    for (const QString& name : ListSubfolderNames(folder)) {
        yield_();
        if (!isAcceptableName(name))
            continue;
        const QString subfolder = folder + name + QDir::separator();
        if (take(subfolder))
            found << subfolder;
    }
}

void Walk::level(QStringList& folders, bool recurse) {
    Procedure proc(dialogs_, ProcId::getSubDirectories2016());
    QStringList found;
    bool listingBegun = false;

    // First pass: the subfolders of every folder of this level.
    const QStringList thisLevel = folders;
    for (const QString& folder : thisLevel) {
        if (!(FolderExists(folder) && folder.size() < kPathLengthLimit))
            continue;
        try {
            yield_();
            bool enter = true;
            if (listingBegun)
                enter = IsRootFolder(folder) || isEnterable(FileAttributes(folder));
            else
                enter = proc.check(104, [&] {
                    return IsRootFolder(folder) || isEnterable(FileAttributes(folder));
                });
            if (!enter)
                continue;
            listingBegun = true;
            listSubfolders(folder, found);
        } catch (const Failure& failure) {
            // A folder that cannot be read is left out quietly, and so are
            // its files when it has gone or may not be read.
            if (failure.number() == ErrorNumber::PermissionDenied ||
                failure.number() == ErrorNumber::PathNotFound) {
                const qsizetype at = folders.indexOf(folder);
                if (at >= 0)
                    folders.removeAt(at);
            }
        } catch (...) {
        }
    }

    if (recurse && !found.isEmpty())
        level(found, true);

    // Second pass: pass up what is still there.
    for (const QString& folder : std::as_const(found)) {
        if (!FolderExists(folder))
            continue;
        yield_();
        if (proc.check(110,
                       [&] { return IsRootFolder(folder) || isEnterable(FileAttributes(folder)); }))
            proc.step(112, [&] { folders << folder; });
    }
}

} // namespace

void GetSubDirectories2016(QStringList& folders, bool recurse, Dialogs& dialogs) {
    Walk walk(dialogs);
    for (const QString& folder : std::as_const(folders))
        walk.take(folder);
    walk.level(folders, recurse);
}

} // namespace tess
