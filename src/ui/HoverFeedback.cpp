#include "ui/HoverFeedback.h"

#include "ui/MousePointer.h"

#include <QEvent>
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
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter ||
        event->type() == QEvent::HoverMove) {
        const QVariant value = watched->property(kHoverValue);
        if (value.isValid())
            apply(pointer_, value.toInt());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tess
