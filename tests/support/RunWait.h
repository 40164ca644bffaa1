#pragma once

namespace tess {
class Form1;
}

namespace tess::test {

// Clicks Start Replacing and, when a run began, waits with the events going
// until it has ended and the window has shown its closing message. Fails the
// test when the run takes longer than `seconds`.
void startAndWaitForRun(Form1& form, int seconds = 600);

// Waits with the events going until the window's run under way has ended.
void waitForRunEnd(Form1& form, int seconds = 600);

} // namespace tess::test

#include <functional>

class QObject;

namespace tess::test {

// Runs `action` on the thread of `context` (the window's) and returns when it
// has run: for code on the office thread, such as a pause, that acts on the
// window while a run waits.
void onWindowThread(QObject* context, const std::function<void()>& action);

} // namespace tess::test
