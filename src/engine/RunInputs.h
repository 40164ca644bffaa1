#pragma once

#include "office/OfficeBridge.h"

#include <QString>
#include <QStringList>

namespace tess {

// What a replacement run reads, each at the moment it needs it: the main
// window hands out its controls, the batch command its arguments.
// A question added here must also be passed on by the workers' view of the
// inputs in ParallelRun.cpp, or parallel runs get its default.
class RunInputs {
public:
    virtual ~RunInputs() = default;

    // The number of files, read once at the start of a run.
    virtual int fileCount() = 0;
    // The path of file `position` (1-based).
    virtual QString filePath(int position) = 0;
    // The output folder, read for every file.
    virtual QString outputFolder() = 0;

    // 0: the single pair; 1: the sets list; anything else: no set.
    virtual int selectedTab() = 0;
    virtual QString singleFind() = 0;
    virtual QString singleReplace() = 0;
    // The sets list: its count, read once per file, and set `index` (0-based).
    virtual int setCount() = 0;
    virtual QString setFind(int index) = 0;
    virtual QString setReplace(int index) = 0;
    virtual bool matchCase() = 0;
    // How find texts match beyond case, read with every set: regular
    // expressions, entire cells, text constants only (the texts and case of
    // the record are not used). The window's search is the plain one.
    virtual SearchDescription searchOptions() { return {}; }

    // Replace in the office only and store nothing: a preview of the counts
    // and checks. Read once per file.
    virtual bool dryRun() { return false; }
    // Store every file in the kind of format it came in (see keptFormatFor)
    // rather than as OpenDocument. Read once per file.
    virtual bool keepFormats() { return false; }

    // Every path listed at this moment, in order. A run never stores a copy
    // over one of them (other than the file's own, when allowed).
    virtual QStringList listedFiles() {
        QStringList paths;
        const int count = fileCount();
        for (int position = 1; position <= count; ++position)
            paths << filePath(position);
        return paths;
    }
    // Whether a file's processed copy may replace the file itself (an .ods
    // whose folder is the output folder).
    virtual bool mayReplaceInputs() { return true; }

    // One pass of the event handling before every file.
    virtual void processEvents() {}
    // True when the run must end before its next file (the window closed).
    virtual bool stopRequested() { return false; }
};

} // namespace tess
