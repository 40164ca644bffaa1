#pragma once
// Looking at processes from tests, through /proc: whether one has ended,
// its arguments, its children. Linux only, like the tests that use it.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QThread>

namespace tess::test {

// The fields of /proc/<pid>/stat after the command name, from field 3 (the
// state) on; empty when the process is gone.
inline QList<QByteArray> statFields(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd < 0 ? QList<QByteArray>{} : line.mid(nameEnd + 2).split(' ');
}

// A process that has ended, whether or not its parent has collected it yet.
inline bool hasEnded(qint64 pid) {
    const QList<QByteArray> fields = statFields(pid);
    return fields.isEmpty() || fields[0] == "Z" || fields[0] == "X";
}

inline bool endsWithin(qint64 pid, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!hasEnded(pid)) {
        if (timer.elapsed() > milliseconds)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// The start time of a process in clock ticks since boot (field 22), 0 when gone.
inline qint64 startTimeOf(qint64 pid) {
    const QList<QByteArray> fields = statFields(pid);
    return fields.size() > 19 ? fields[19].toLongLong() : 0;
}

// The value of a command-line argument of a running process ("--accept=").
inline QString argumentOf(qint64 pid, const QString& prefix) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& argument : cmdline.readAll().split('\0')) {
        const QString text = QString::fromUtf8(argument);
        if (text.startsWith(prefix))
            return text.mid(prefix.size());
    }
    return {};
}

// The living children of a process with the given command name.
inline QList<qint64> childrenNamed(qint64 parent, const QByteArray& name) {
    QList<qint64> children;
    QByteArray ids;
    // Children are listed by the thread that started them.
    for (const QString& thread : QDir(QStringLiteral("/proc/%1/task").arg(parent))
                                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(QStringLiteral("/proc/%1/task/%2/children").arg(parent).arg(thread));
        if (list.open(QIODevice::ReadOnly))
            ids += list.readAll() + ' ';
    }
    for (const QByteArray& id : ids.split(' ')) {
        if (id.trimmed().isEmpty())
            continue;
        const qint64 pid = id.trimmed().toLongLong();
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name && !hasEnded(pid))
            children << pid;
    }
    return children;
}

} // namespace tess::test
