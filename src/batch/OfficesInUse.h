#pragma once

#include <QList>
#include <memory>
#include <mutex>

namespace tess {

class OfficeBridge;

// The offices a program works with, so that a signal can interrupt them all
// at once from any thread. An office taken in after the interruption is
// interrupted as it comes. An office leaves the list before it is destroyed,
// so that it is never interrupted while it goes.
class OfficesInUse {
public:
    // Takes in an office the caller keeps; it must be forgotten before it goes.
    void add(OfficeBridge* office);
    void forget(OfficeBridge* office);

    // Takes in an office and hands it back owned, leaving the list as it is
    // released.
    std::shared_ptr<OfficeBridge> share(std::unique_ptr<OfficeBridge> office);

    // Interrupts every office in the list, and every one added later.
    void interruptAll();

private:
    std::mutex mutex_;
    QList<OfficeBridge*> offices_;
    bool interrupted_ = false;
};

} // namespace tess
