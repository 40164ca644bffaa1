#include "engine/WorkQueue.h"

#include <algorithm>

namespace tess {

WorkQueue::WorkQueue(int total, std::function<QString(int)> outputKey)
    : total_(std::max(0, total)), outputKey_(std::move(outputKey)) {}

bool WorkQueue::mayStart(int position) const {
    const auto key = keys_.constFind(position);
    if (key == keys_.cend() || key->isEmpty())
        return true;
    // Only the earliest unfinished file of an output may be at work on it.
    return unfinished_.value(*key).front() == position;
}

int WorkQueue::take() {
    if (stopped_)
        return 0;
    for (auto held = pending_.begin(); held != pending_.end(); ++held) {
        if (mayStart(*held)) {
            const int position = *held;
            pending_.erase(held);
            underWay_.insert(position);
            return position;
        }
    }
    while (next_ <= total_) {
        const int position = next_++;
        const QString key = outputKey_ ? outputKey_(position) : QString();
        keys_.insert(position, key);
        if (!key.isEmpty())
            unfinished_[key].push_back(position);
        if (mayStart(position)) {
            underWay_.insert(position);
            return position;
        }
        pending_.push_back(position);
    }
    return 0;
}

void WorkQueue::finish(int position) {
    if (!underWay_.remove(position))
        return;
    const QString key = keys_.take(position);
    if (key.isEmpty())
        return;
    auto found = unfinished_.find(key);
    if (found == unfinished_.end())
        return;
    std::deque<int>& positions = *found;
    positions.erase(std::remove(positions.begin(), positions.end(), position), positions.end());
    if (positions.empty())
        unfinished_.erase(found);
}

} // namespace tess
