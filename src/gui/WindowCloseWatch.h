#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tess {

// Notices that a window was closed, for a long operation that runs inside
// one of its handlers and must end then (the program is on its way out).
class WindowCloseWatch : public QObject {
public:
    explicit WindowCloseWatch(QWidget* window);
    ~WindowCloseWatch() override;
    WindowCloseWatch(const WindowCloseWatch&) = delete;
    WindowCloseWatch& operator=(const WindowCloseWatch&) = delete;

    bool closed() const { return closed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    bool closed_ = false;
};

} // namespace tess
