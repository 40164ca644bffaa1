#include "batch/ProgressLine.h"

#include <QByteArray>
#include <cmath>

#if defined(Q_OS_WIN)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace tess {

QString clockText(double seconds) {
    const long long total = std::llround(std::max(0.0, seconds));
    const long long hours = total / 3600;
    const long long minutes = total / 60 % 60;
    const long long rest = total % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

QString progressText(const Progress& p) {
    QString text = QStringLiteral("%1/%2 files, %3 failed").arg(p.done).arg(p.total).arg(p.failed);
    if (p.done <= 0 || p.elapsedSeconds <= 0)
        return text + QStringLiteral(", -- files/s, -- left");
    const double rate = p.done / p.elapsedSeconds;
    const double left = std::max(0, p.total - p.done) / rate;
    return text + QStringLiteral(", %1 files/s, %2 left")
                      .arg(QString::number(rate, 'f', rate < 10 ? 1 : 0), clockText(left));
}

ProgressDisplay::ProgressDisplay(std::FILE* terminal, bool wanted)
    : terminal_(terminal), active_(wanted && terminal && ::isatty(::fileno(terminal))) {}

void ProgressDisplay::show(const QString& text) {
    if (!active_)
        return;
    // Carriage return, the text, then erase what a longer line left behind.
    write("\r" + text.toUtf8() + "\x1b[K");
    shown_ = true;
}

void ProgressDisplay::clear() {
    if (!active_ || !shown_)
        return;
    write("\r\x1b[K");
    shown_ = false;
}

void ProgressDisplay::write(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), terminal_);
    std::fflush(terminal_);
}

} // namespace tess
