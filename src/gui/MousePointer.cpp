#include "gui/MousePointer.h"

#include <QFile>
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

namespace {
// A .cur file keeps the hot spot of its first image in the directory entry
// (where an .ico keeps planes and bit count). Qt's image reader skips it.
std::optional<QPoint> cursorHotSpot(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(14);
    if (head.size() < 14)
        return std::nullopt;
    auto word = [&head](int at) {
        return int(quint8(head[at])) | (int(quint8(head[at + 1])) << 8);
    };
    if (word(0) != 0 || word(2) != 2) // not a cursor file
        return std::nullopt;
    return QPoint(word(10), word(12));
}
} // namespace

std::optional<QCursor> loadCursorFile(const QString& path) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QPoint hotSpot =
        cursorHotSpot(path).value_or(QPoint(image.width() / 2, image.height() / 2));
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

} // namespace tess
