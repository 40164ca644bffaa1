#include "core/ProcessOwner.h"

#include <QCoreApplication>
#include <QFile>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <csignal>
#endif

namespace tess {

namespace {

// Field 22 of /proc/<pid>/stat, read after the command name (which may hold
// spaces and parentheses); 0 when it cannot be read or the process has ended
// and only waits to be collected by its parent.
qint64 startTimeOf(qint64 processId) {
#if defined(Q_OS_LINUX)
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return 0;
    // After the name: state (field 3) ... starttime (field 22).
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    constexpr int startTimeAfterName = 22 - 3;
    if (fields.size() <= startTimeAfterName || fields[0] == "Z" || fields[0] == "X")
        return 0;
    return fields[startTimeAfterName].toLongLong();
#else
    Q_UNUSED(processId);
    return 0;
#endif
}

} // namespace

ProcessOwner ProcessOwner::current() {
    static const ProcessOwner self = [] {
        const qint64 pid = QCoreApplication::applicationPid();
        return ProcessOwner{pid, startTimeOf(pid)};
    }();
    return self;
}

bool ProcessOwner::isRunning() const {
    if (processId <= 0)
        return false;
#if defined(Q_OS_UNIX)
    // Signal 0 only asks whether the process exists.
    if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH)
        return false;
#endif
#if defined(Q_OS_LINUX)
    if (startTime != 0) {
        const qint64 now = startTimeOf(processId);
        // Gone in between, or the id now names another process.
        return now != 0 && now == startTime;
    }
#endif
    return true;
}

QString ProcessOwner::tag() const {
    return QStringLiteral("%1_%2").arg(processId).arg(startTime);
}

} // namespace tess
