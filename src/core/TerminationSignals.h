#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tess {

// While an object of this class lives, SIGINT, SIGTERM and SIGHUP no longer
// end the process on the spot: each one calls onSignal with its number from
// the event loop of the thread that made the object, so that a program ended
// by its session, by kill or by Ctrl+C can end the way it ends on its own,
// ending its office with it. One object at a time; the destructor restores
// the default handling. Outside Unix it does nothing.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

    // The last signal handled, or 0.
    int received() const { return received_; }

private:
    void readSignal();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
};

} // namespace tess
