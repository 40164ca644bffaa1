#include "core/TerminationSignals.h"

#include <QSocketNotifier>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tess {

#if defined(Q_OS_UNIX)

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only do what is safe in a signal handler: it writes the
// signal's number to a socket that the event loop or the reading thread
// watches.
int writeEnd = -1;
int readEnd = -1;

extern "C" void forwardSignal(int number) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent,
                                       Delivery delivery)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    Q_ASSERT(writeEnd < 0);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return; // the signals keep their default effect
    writeEnd = ends[0];
    readEnd = ends[1];
    if (delivery == Delivery::EventLoop) {
        notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    } else {
        reader_ = std::thread([this] {
            for (;;) {
                unsigned char byte = 0;
                const ssize_t got = ::read(readEnd, &byte, 1);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got != 1)
                    return; // shut down by the destructor
                received_ = byte;
                if (onSignal_)
                    onSignal_(byte);
            }
        });
    }

    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_ && !reader_.joinable())
        return;
    for (const int number : kSignals)
        std::signal(number, SIG_DFL);
    delete notifier_;
    if (reader_.joinable()) {
        ::shutdown(readEnd, SHUT_RDWR); // ends the reader's wait
        reader_.join();
    }
    ::close(writeEnd);
    ::close(readEnd);
    writeEnd = readEnd = -1;
}

void TerminationSignals::readSignal() {
    unsigned char byte = 0;
    if (::read(readEnd, &byte, 1) != 1)
        return;
    received_ = byte;
    if (onSignal_)
        onSignal_(received_);
}

#else

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent, Delivery)
    : QObject(parent), onSignal_(std::move(onSignal)) {}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::readSignal() {}

#endif

QString TerminationSignals::name(int signal) {
#if defined(Q_OS_UNIX)
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        break;
    }
#endif
    return QStringLiteral("signal %1").arg(signal);
}

} // namespace tess
