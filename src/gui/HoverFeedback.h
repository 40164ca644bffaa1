#pragma once

#include <QObject>

class QWidget;

namespace tess {

class MousePointer;

// Sets a window's pointer setting whenever the mouse moves over a control:
// the hand (99) over push buttons, the default pointer (0) over the window's
// background, frames, labels and check box. While the window shows the busy
// pointer nothing changes.
class HoverFeedback : public QObject {
    Q_OBJECT
public:
    explicit HoverFeedback(MousePointer& pointer, QObject* parent = nullptr)
        : QObject(parent), pointer_(pointer) {}

    // Gives control the rule with the value v.
    void attach(QWidget* control, int value);

    // The rule itself, as each control's pointer-move handler applies it.
    static void apply(MousePointer& pointer, int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MousePointer& pointer_;
};

} // namespace tess
