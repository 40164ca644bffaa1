#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

class QSocketNotifier;

namespace tess {

// While an object of this class lives, SIGINT, SIGTERM and SIGHUP no longer
// end the process on the spot: each one calls onSignal with its number, so
// that a program ended by its session, by kill or by Ctrl+C can end the way
// it ends on its own, ending its office with it. onSignal runs either from
// the event loop of the thread that made the object, or, for a program whose
// thread may be waiting on the office when the signal comes, at once on a
// thread of the object's own. One object at a time; the destructor restores
// the default handling. Outside Unix it does nothing.
class TerminationSignals : public QObject {
public:
    enum class Delivery { EventLoop, OwnThread };

    explicit TerminationSignals(std::function<void(int)> onSignal, QObject* parent = nullptr,
                                Delivery delivery = Delivery::EventLoop);
    ~TerminationSignals() override;

    // The last signal handled, or 0.
    int received() const { return received_; }

    // "SIGINT", "SIGTERM", "SIGHUP", or "signal <n>".
    static QString name(int signal);

private:
    void readSignal();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    std::thread reader_;
    std::atomic<int> received_{0};
};

} // namespace tess
