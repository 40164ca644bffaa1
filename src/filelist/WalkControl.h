#pragma once

#include <QByteArray>
#include <QList>
#include <functional>

namespace tess {

// What a caller may ask of a folder walk and of the listing of its folders
// beyond their rules.
struct WalkControl {
    // Asked before every folder; once it answers true the walk and the
    // listing end where they are (the window that started them was closed).
    std::function<bool()> stopRequested;

    // When set, every entry left out because of its name gets its full path
    // appended here as the file system holds it (the bytes; a folder ends
    // with a separator): names that cannot be decoded, and folders whose
    // names break the walk's rules.
    QList<QByteArray>* skippedNames = nullptr;

    bool stopped() const { return stopRequested && stopRequested(); }
};

} // namespace tess
