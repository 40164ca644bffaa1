#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace tess {

// A window's mouse pointer setting: 0 the default pointer, 11 the busy
// pointer (hourglass), 99 the window's custom cursor (the hand, when its file
// was found). Setting it changes the cursor of the whole window.
class MousePointer {
public:
    static constexpr int Default = 0;
    static constexpr int Busy = 11;
    static constexpr int Custom = 99;

    explicit MousePointer(QWidget* window) : window_(window) {}

    int value() const { return value_; }
    bool isBusy() const { return value_ == Busy; }
    void set(int value);

    void setCustomCursor(const QCursor& cursor) { custom_ = cursor; }
    bool hasCustomCursor() const { return custom_.has_value(); }

private:
    QPointer<QWidget> window_;
    int value_ = Default;
    std::optional<QCursor> custom_;
};

// Loads a cursor file (.cur or .ico) as a cursor; nothing when it cannot be
// read.
std::optional<QCursor> loadCursorFile(const QString& path);

} // namespace tess
