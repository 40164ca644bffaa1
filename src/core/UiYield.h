#pragma once

#include <QElapsedTimer>

namespace tess {

// Lets the window process its pending messages during a long walk. Asking is
// cheap: the messages are processed at the first request and then at most
// once every few milliseconds, so a walk of a hundred thousand entries stays
// responsive without spending its time in the event loop.
class MessageLoopYield {
public:
    void operator()();

private:
    QElapsedTimer sinceLast_;
};

} // namespace tess
