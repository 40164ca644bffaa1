#pragma once

#include <QString>
#include <cstdio>

namespace tess {

// Where a run stands, for the progress line.
struct Progress {
    int done = 0;
    int total = 0;
    int failed = 0;
    double elapsedSeconds = 0;
};

// The progress line's text, e.g.
// "17/200 files, 1 failed, 8.3 files/s, 0:21 left". The rate and the time
// left are the average so far, and unknown ("--") until a file is through.
QString progressText(const Progress& progress);

// A time span as "m:ss", or "h:mm:ss" from one hour on.
QString clockText(double seconds);

// One line on a terminal that rewrites itself: shown, cleared so that other
// output can be printed, and shown again. Nothing is written unless the
// stream is a terminal and the line was asked for.
class ProgressDisplay {
public:
    ProgressDisplay(std::FILE* terminal, bool wanted);

    bool isActive() const { return active_; }
    // Shows the text in place of the current line.
    void show(const QString& text);
    // Removes the line, leaving the cursor at the start of an empty line.
    void clear();

private:
    void write(const QByteArray& bytes);

    std::FILE* terminal_;
    bool active_;
    bool shown_ = false;
};

} // namespace tess
