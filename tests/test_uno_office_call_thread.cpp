// Office calls with a deadline, without an office: the tasks stand in for UNO
// calls, and the "kill" the caller passes ends a task the way killing the
// office ends a call that waits on its pipe.
#include "office/uno/OfficeCallThread.h"

#include <QElapsedTimer>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using tess::uno::CallsCancelled;
using tess::uno::DeadlineExceeded;
using tess::uno::OfficeCallThread;

namespace {

// A gate that a task waits at until it is opened, at most `longest`.
class Gate {
public:
    void open() {
        if (!opened_.exchange(true))
            promise_.set_value();
    }
    bool waitOpen(std::chrono::milliseconds longest) const {
        return future_.wait_for(longest) == std::future_status::ready;
    }

private:
    std::promise<void> promise_;
    std::shared_future<void> future_ = promise_.get_future().share();
    std::atomic<bool> opened_{false};
};

class Oops : public std::runtime_error {
public:
    Oops() : std::runtime_error("the office said no") {}
};

std::thread::id runOn(OfficeCallThread& calls) {
    std::thread::id id;
    calls.call([&id] { id = std::this_thread::get_id(); }, 10s, [] {});
    return id;
}

} // namespace

TEST(OfficeCallThread, ACallEndsByItselfByTheDeadlineOrByCancel) {
    enum class Task { Returns, Throws, WaitsForTheKill };
    enum class Ending { Returned, Threw, Deadline, Cancelled };
    const struct {
        const char* what;
        Task task;
        std::chrono::milliseconds deadline;
        bool cancelFromAnotherThread;
        Ending ending;
    } cases[] = {
        {"returns in time", Task::Returns, 10s, false, Ending::Returned},
        {"throws in time", Task::Throws, 10s, false, Ending::Threw},
        {"outlives its deadline", Task::WaitsForTheKill, 200ms, false, Ending::Deadline},
        {"cancelled while waiting", Task::WaitsForTheKill, 60s, true, Ending::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OfficeCallThread calls;
        const std::thread::id helper = runOn(calls);
        ASSERT_NE(helper, std::this_thread::get_id());

        Gate started;
        Gate killed;
        std::thread::id killedOn;
        std::thread::id ranOn;
        // Without the kill the waiting task ends by itself after 10 s, and
        // the call then returns as if nothing had been wrong.
        const auto task = [&] {
            ranOn = std::this_thread::get_id();
            started.open();
            if (c.task == Task::Throws)
                throw Oops();
            if (c.task == Task::WaitsForTheKill)
                killed.waitOpen(10s);
        };
        const auto kill = [&] {
            killedOn = std::this_thread::get_id();
            killed.open();
        };
        std::thread canceller;
        if (c.cancelFromAnotherThread)
            canceller = std::thread([&] {
                if (started.waitOpen(10s))
                    calls.cancel();
            });
        QElapsedTimer timer;
        timer.start();

        std::optional<Ending> ending;
        try {
            calls.call(task, c.deadline, kill);
            ending = Ending::Returned;
        } catch (const Oops&) {
            ending = Ending::Threw;
        } catch (const DeadlineExceeded&) {
            ending = Ending::Deadline;
        } catch (const CallsCancelled&) {
            ending = Ending::Cancelled;
        }
        const qint64 elapsed = timer.elapsed();
        if (canceller.joinable())
            canceller.join();

        ASSERT_EQ(ending, c.ending);
        EXPECT_EQ(ranOn, helper); // every call on the one helper thread
        const bool shouldKill = c.ending == Ending::Deadline || c.ending == Ending::Cancelled;
        EXPECT_EQ(killedOn, shouldKill ? std::this_thread::get_id() : std::thread::id());
        if (c.ending == Ending::Deadline) {
            EXPECT_GE(elapsed, c.deadline.count()); // not before its time
        }
        if (c.ending == Ending::Cancelled) {
            // Refused from now on, without running.
            bool ran = false;
            EXPECT_THROW(calls.call([&ran] { ran = true; }, 10s, [] {}), CallsCancelled);
            EXPECT_FALSE(ran);
            EXPECT_TRUE(calls.isCancelled());
        } else {
            // The helper ended its task and serves the next call.
            EXPECT_FALSE(calls.isCancelled());
            EXPECT_EQ(runOn(calls), helper);
        }
    }
}

TEST(OfficeCallThread, AHelperThatStillHangsAfterTheKillIsReplaced) {
    // Waits for the grace period after the kill (10 s).
    OfficeCallThread calls;
    const std::thread::id helper = runOn(calls);
    auto release = std::make_shared<Gate>();
    bool killed = false;

    // The task ignores the kill; it owns what it touches, as an abandoned one must.
    EXPECT_THROW(
        calls.call([release] { release->waitOpen(120s); }, 100ms, [&killed] { killed = true; }),
        DeadlineExceeded);

    EXPECT_TRUE(killed);
    const std::thread::id next = runOn(calls);
    EXPECT_NE(next, helper);
    EXPECT_NE(next, std::this_thread::get_id());
    EXPECT_EQ(runOn(calls), next);
    release->open(); // the abandoned helper ends
}
