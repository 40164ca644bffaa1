#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace tess {

// A deadline written as seconds ("60", "2.5"; "." as the decimal point): a
// positive number below one day, rounded up to whole milliseconds. Nothing for
// any other text, so that a mistyped value never leaves a deadline of nothing.
std::optional<std::chrono::milliseconds> deadlineFromSeconds(const QString& text);

} // namespace tess
