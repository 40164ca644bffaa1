#pragma once

#include <QString>

namespace tess {

// Which running program owns a file or folder it leaves in shared places (a
// private office's profile folder and pipes, the private folder a run stores
// its copies in): the program's process id and start time, written into the
// names. What an ended owner left (a program killed before it could clean up)
// is told apart from what a program that still runs uses, even when the
// system has since given the process id to another process.
struct ProcessOwner {
    qint64 processId = 0;
    qint64 startTime = 0; // in clock ticks since boot; 0 where unknown

    // This program.
    static ProcessOwner current();

    // Whether the process still runs (and is the same one, where the start
    // time can be read).
    bool isRunning() const;

    // "<pid>_<start time>", the form used in names.
    QString tag() const;
};

} // namespace tess
