#pragma once

#include <functional>

class QWidget;

namespace tess {

class TaskThread;

// Runs `task` on the office thread and returns when it has ended, while the
// window's thread goes on with its events. A small window says that the
// office is starting, with the busy pointer, until then.
void waitForOfficeStart(TaskThread& officeThread, const std::function<void()>& task);

} // namespace tess
