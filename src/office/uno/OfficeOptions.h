#pragma once

#include <QString>
#include <chrono>

namespace tess::uno {

// How the program runs its private office.
struct OfficeOptions {
    // Where the office is (its soffice launcher, soffice.bin or program
    // folder); empty to search the PATH and the usual install folders.
    QString officeLocation;
    // Starting the office and connecting to it, for each start on its own. A
    // healthy office answers in about 1.5 to 2 seconds here, a first start
    // with a fresh profile (which the office sets up and then restarts itself
    // once) included; on a busy machine it may take several times that, and
    // an office given up too soon ends the program at start-up. A start that
    // fails or does not answer within this is tried again with a fresh
    // office, up to three starts in all, each with this whole deadline.
    std::chrono::milliseconds startDeadline{std::chrono::seconds(60)};
    // Loading and storing a document.
    std::chrono::milliseconds documentDeadline{std::chrono::seconds(60)};
    // Every other call.
    std::chrono::milliseconds callDeadline{std::chrono::seconds(30)};
    // The office grows with every document it loads; once it has loaded this
    // many, it is replaced by a fresh one as soon as no document is open.
    int restartAfterDocuments = 300;
};

} // namespace tess::uno
