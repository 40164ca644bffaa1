#include "filelist/FolderWalk.h"

#include "core/Failure.h"
#include "core/PathRoutines.h"
#include "core/Procedure.h"
#include "core/UiYield.h"
#include "filelist/FileAttributes.h"
#include "filelist/FolderListing.h"
#include "filelist/WalkControl.h"
#include "filelist/WildcardPattern.h"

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
        QStringList kept;
        for (const PresentFile& file : ListPresentFiles(prefix, WildcardPattern(pattern)))
            kept << file.name;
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

// Whether the walk enters a folder (or passes it up): a drive's root always,
// any other folder unless its attributes are exactly those above. Both carry
// the system attribute, which no folder has on this platform, so there the
// attributes need not be read at all.
bool mayEnter(const QString& folder) {
#ifdef Q_OS_WIN
    if (IsRootFolder(folder))
        return true;
    const int attributes = FileAttributes(folder);
    return attributes != kHiddenSystemFolder && attributes != kHiddenSystemLink;
#else
    Q_UNUSED(folder);
    static_assert(kHiddenSystemFolder & Attribute::System);
    static_assert(kHiddenSystemLink & Attribute::System);
    return true;
#endif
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
    Walk(Dialogs& dialogs, const WalkControl& control) : dialogs_(dialogs), control_(control) {}

    // Remembers a folder as taken; false when it had been taken already.
    bool take(const QByteArray& identity) {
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
    const WalkControl& control_;
    MessageLoopYield yield_;
    QSet<QByteArray> taken_;
};

void Walk::listSubfolders(const QString& folder, QStringList& found) {
    for (const Subfolder& subfolder : ListSubfolders(folder)) {
        yield_();
        if (!isAcceptableName(subfolder.name)) {
            if (control_.skippedNames)
                control_.skippedNames->append(QFile::encodeName(folder) +
                                              (subfolder.rawName.isEmpty()
                                                   ? QFile::encodeName(subfolder.name)
                                                   : subfolder.rawName) +
                                              QFile::encodeName(QDir::separator()));
            continue;
        }
        if (take(subfolder.identity))
            found << folder + subfolder.name + QDir::separator();
    }
}

void Walk::level(QStringList& folders, bool recurse) {
    Procedure proc(dialogs_, ProcId::getSubDirectories2016());
    QStringList found;
    bool listingBegun = false;

    // First pass: the subfolders of every folder of this level.
    const QStringList thisLevel = folders;
    for (const QString& folder : thisLevel) {
        if (control_.stopped())
            return;
        if (!(FolderExists(folder) && folder.size() < kPathLengthLimit))
            continue;
        try {
            yield_();
            const bool enter =
                listingBegun ? mayEnter(folder) : proc.check(104, [&] { return mayEnter(folder); });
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
    if (control_.stopped())
        return;

    // Second pass: pass up what is still there.
    for (const QString& folder : std::as_const(found)) {
        if (!FolderExists(folder))
            continue;
        yield_();
        if (proc.check(110, [&] { return mayEnter(folder); }))
            proc.step(112, [&] { folders << folder; });
    }
}

} // namespace

void GetSubDirectories2016(QStringList& folders, bool recurse, Dialogs& dialogs) {
    GetSubDirectories2016(folders, recurse, dialogs, WalkControl{});
}

void GetSubDirectories2016(QStringList& folders, bool recurse, Dialogs& dialogs,
                           const WalkControl& control) {
    Walk walk(dialogs, control);
    for (const QString& folder : std::as_const(folders))
        walk.take(FolderIdentity(folder));
    walk.level(folders, recurse);
}

} // namespace tess
