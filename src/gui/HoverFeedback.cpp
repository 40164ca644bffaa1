#include "gui/HoverFeedback.h"

#include "gui/MousePointer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

namespace tess {

namespace {
const char* const kHoverValue = "tessHoverPointer";
}

void HoverFeedback::apply(MousePointer& pointer, int value) {
    if (pointer.isBusy())
        return;
    pointer.set(value);
}

void HoverFeedback::attach(QWidget* control, int value) {
    control->setProperty(kHoverValue, value);
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

bool HoverFeedback::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        auto* widget = static_cast<QWidget*>(watched);
        const auto* move = static_cast<QMouseEvent*>(event);
        // A move that a child left unhandled travels on to its parent; the
        // parent's rule is for its own bare area only.
        if (widget->childAt(move->position().toPoint()))
            return false;
        const QVariant value = watched->property(kHoverValue);
        if (value.isValid())
            apply(pointer_, value.toInt());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tess
