#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace tess {

// Hands the positions of a file list (1 to total) out in list order to
// whichever worker asks, with one exception that keeps a parallel run's
// decisions equal to those of a run with one worker: a file whose output path
// is that of an earlier file still waiting or under way is held back until
// that earlier file is finished, so the earlier one always stores first, and
// the later one sees what it left. Other files go ahead meanwhile.
// Not thread-safe by itself: the caller guards it.
class WorkQueue {
public:
    // `outputKey` names the output a position will be stored under (compared
    // as given; empty for none), asked once per position as it comes up.
    WorkQueue(int total, std::function<QString(int position)> outputKey);

    // The next position that may start now, or 0 when none may: every
    // position was handed out, the queue was stopped, or all that are left
    // wait for a file under way.
    int take();
    // A handed-out position is finished; files held back for it may start.
    void finish(int position);
    // Hands out nothing more.
    void stop() { stopped_ = true; }

    // True when nothing is left to hand out (handed out, or stopped).
    bool drained() const { return stopped_ || (pending_.empty() && next_ > total_); }
    // True when every handed-out position is finished and none is left.
    bool done() const { return drained() && underWay_.isEmpty(); }

private:
    bool mayStart(int position) const;

    int total_;
    std::function<QString(int)> outputKey_;
    int next_ = 1;             // first position not yet looked at
    std::vector<int> pending_; // looked at, held back, in list order
    QHash<int, QString> keys_; // of the positions looked at and not finished
    // output key -> its unfinished positions (under way or held back), in order
    QHash<QString, std::deque<int>> unfinished_;
    QSet<int> underWay_;
    bool stopped_ = false;
};

} // namespace tess
