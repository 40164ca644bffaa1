#pragma once

#include "office/StoreFormats.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tess {

struct ProcessOwner;

// The name a processed copy gets: the input's file name with only its
// trailing extension exchanged for "ods", or ".ods" appended when the name
// has no extension (no dot after its first character).
QString FinalOutputName(const QString& fileName);
// The same with another extension (without the dot) in place of "ods".
QString FinalOutputName(const QString& fileName, const QString& extension);

// Where the processed copy of `inputPath` goes in `outputFolder`: the folder,
// a separator and the final output name, doubled separators collapsed.
QString PlannedOutputPath(const QString& outputFolder, const QString& inputPath,
                          bool keepFormat = false);

// The format a file's processed copy is stored in: OpenDocument, or with
// keepFormat the kind of format the file's extension names (keptFormatFor).
StoreFormat OutputFormatFor(const QString& fileName, bool keepFormat);

// The folder part of a path: everything before its last separator, or the
// current folder "." when the path holds none. A path directly under the
// root keeps the root.
QString FolderOfPath(const QString& path);

// True when the disk that holds folder has next to no room left: less than a
// megabyte, too little for any processed copy.
bool DiskIsFull(const QString& folder);

// What to tell when outputPath could not be written: that the disk is full
// when it is (whatever the office or the system called the failure),
// otherwise the description as it is.
QString OutputFailure(const QString& outputPath, const QString& description);

// What stood at a final output name when its file was planned: nothing, or a
// file of this identity (device and node) and modification time.
struct PlannedTarget {
    bool absent = true;
    QByteArray identity;
    qint64 modified = 0; // in nanoseconds since the epoch

    // Looks at path now.
    static PlannedTarget of(const QString& path);
    bool operator==(const PlannedTarget&) const = default;
};

// The description of a file that failed because its final name was written
// by someone else between the plan and the move into place.
QString WrittenByAnotherProgram(const QString& outputPath);

// The private folder a run stores its copies in, inside the output folder
// (so that the move onto the final name stays on one file system): hidden,
// readable by its owner only, and named after the program that owns it as
// the office profiles are, ".tessaline-<pid>_<start time>-<random>". What a
// killed program or office left there (a copy half stored, the office's own
// lu*.tmp files, which it writes beside the file it stores) goes with the
// folder.
QString StoreFolderPrefix();
// The owner a file name tells, when it is the name of a private store folder.
std::optional<ProcessOwner> OwnerOfStoreFolder(const QString& name);
// Removes the private store folders in outputFolder whose owners have ended;
// those of programs that still run are left alone. A folder is first renamed
// to a name of this program's own and removed under that name, so that of
// two programs cleaning the same folder at once only one removes it, and
// what a removal cut short is taken up by the next run. Returns how many
// were removed.
int RemoveStoreFoldersOfEndedPrograms(const QString& outputFolder);

// A file the office stores a processed copy into before it replaces the
// final name. It is created empty and exclusively in the given folder under a
// hidden name of its own, so it can never be a user's file; it is removed
// again on every path unless it was moved over its final name.
class TemporaryOutput {
public:
    TemporaryOutput() = default;
    ~TemporaryOutput();
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    // Creates the file in folder; throws tess::Failure when it cannot.
    void create(const QString& folder);
    bool isCreated() const { return !path_.isEmpty(); }
    const QString& path() const { return path_; }

    // Moves the file over finalPath in one step, replacing an existing file
    // (read-only or not) there; throws tess::Failure and leaves finalPath as
    // it was when that fails.
    void moveOver(const QString& finalPath);

    // Moves the file onto finalPath unless someone else wrote there after
    // the plan: when nothing stood there then, the move never replaces what
    // stands there now; otherwise what stands there must still be the
    // planned file, unchanged. Throws tess::Failure (WrittenByAnotherProgram
    // when that is why) and leaves finalPath as it was when it fails.
    void moveOnto(const QString& finalPath, const PlannedTarget& planned);

    // Removes the file unless it was moved; never fails.
    void discard();

    // The prefix of every temporary name (tests look for leftovers by it).
    static QString namePrefix();

private:
    // The move onto a name where nothing may stand.
    void moveToNewName(const QString& finalPath);

    QString path_;
};

} // namespace tess
