#pragma once

#include "office/StoreFormats.h"

#include <QString>

namespace tess {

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

    // Removes the file unless it was moved; never fails.
    void discard();

    // The prefix of every temporary name (tests look for leftovers by it).
    static QString namePrefix();

private:
    QString path_;
};

} // namespace tess
