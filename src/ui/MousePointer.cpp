#include "ui/MousePointer.h"

#include <QImageReader>
#include <QPixmap>

namespace tess {

void MousePointer::set(int value) {
    value_ = value;
    if (!window_)
        return;
    if (value == Busy)
        window_->setCursor(Qt::WaitCursor);
    else if (value == Custom && custom_)
        window_->setCursor(*custom_);
    else
        window_->unsetCursor();
}

std::optional<QCursor> loadCursorFile(const QString& path) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // The hot spot of our cursor files is the fingertip / the icon centre;
    // Qt's ico reader gives no hot spot, so take it from the top left quarter.
    return QCursor(QPixmap::fromImage(image), image.width() / 4, 0);
}

} // namespace tess
