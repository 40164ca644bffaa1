#pragma once

#include <QString>

namespace tess::uno {

// Which running program a private office belongs to: the program's process id
// and start time, written into the names of the office's profile folder and
// pipes. Files whose owner has ended (a program killed before it could clean
// up) are told apart from those of a program that still runs, even when the
// system has since given the process id to another process.
struct OfficeOwner {
    qint64 processId = 0;
    qint64 startTime = 0; // in clock ticks since boot; 0 where unknown

    // This program.
    static OfficeOwner current();

    // Whether the process still runs (and is the same one, where the start
    // time can be read).
    bool isRunning() const;

    // "<pid>_<start time>", the form used in names.
    QString tag() const;
};

} // namespace tess::uno
