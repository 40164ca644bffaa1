#include "batch/OfficesInUse.h"

#include "office/OfficeBridge.h"

namespace tess {

void OfficesInUse::add(OfficeBridge* office) {
    if (!office)
        return;
    const std::lock_guard lock(mutex_);
    offices_.append(office);
    if (interrupted_)
        office->interrupt();
}

void OfficesInUse::forget(OfficeBridge* office) {
    const std::lock_guard lock(mutex_);
    offices_.removeAll(office);
}

std::shared_ptr<OfficeBridge> OfficesInUse::share(std::unique_ptr<OfficeBridge> office) {
    OfficeBridge* plain = office.release();
    add(plain);
    return std::shared_ptr<OfficeBridge>(plain, [this](OfficeBridge* going) {
        forget(going);
        delete going;
    });
}

void OfficesInUse::interruptAll() {
    const std::lock_guard lock(mutex_);
    interrupted_ = true;
    for (OfficeBridge* office : std::as_const(offices_))
        office->interrupt();
}

} // namespace tess
