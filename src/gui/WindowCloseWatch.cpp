#include "gui/WindowCloseWatch.h"

#include <QEvent>
#include <QWidget>

namespace tess {

WindowCloseWatch::WindowCloseWatch(QWidget* window) : window_(window) {
    if (window_)
        window_->installEventFilter(this);
}

WindowCloseWatch::~WindowCloseWatch() {
    if (window_)
        window_->removeEventFilter(this);
}

bool WindowCloseWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close)
        closed_ = true;
    return false;
}

} // namespace tess
