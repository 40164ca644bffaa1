#include "gui/ListReorder.h"

#include <QCursor>
#include <QImageReader>
#include <QPixmap>
#include <QTreeWidget>

namespace tess {

namespace {

// The drag icon as a pointer whose hot spot is the icon's centre; nothing
// when the file is missing or unreadable.
std::optional<QCursor> loadDragIcon(const QString& file) {
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return QCursor(QPixmap::fromImage(image));
}

} // namespace

ListReorder::ListReorder(QTreeWidget* view, QString dragIconFile,
                         std::function<QPoint()> cursorPosition)
    : QObject(view), view_(view), dragIconFile_(std::move(dragIconFile)),
      cursorPosition_(cursorPosition ? std::move(cursorPosition) : [] { return QCursor::pos(); }) {}

QTreeWidgetItem* ListReorder::draggedItem() const {
    if (!draggedItem_.isValid())
        return nullptr;
    return view_->itemFromIndex(draggedItem_);
}

void ListReorder::ItemClick(QTreeWidgetItem*) {
    listPointer_ = PointerCustom;
    const std::optional<QCursor> icon = loadDragIcon(dragIconFile_);
    dragIconShown_ = icon.has_value();
    // Without its icon the drag still works; the pointer just stays plain.
    if (icon)
        view_->viewport()->setCursor(*icon);
    view_->setDragEnabled(false);
    const QList<QTreeWidgetItem*> selected = view_->selectedItems();
    QTreeWidgetItem* current = selected.isEmpty() ? nullptr : selected.first();
    draggedItem_ =
        current ? QPersistentModelIndex(view_->indexFromItem(current)) : QPersistentModelIndex();
}

void ListReorder::MouseDown() {
    itemDragActive_ = true;
}

void ListReorder::MouseMove(const QPoint& position) {
    if (!itemDragActive_)
        return;
    QTreeWidgetItem* under = view_->itemAt(position);
    QTreeWidgetItem* dragged = draggedItem();
    if (!under || !dragged || under->text(0) == dragged->text(0))
        return;

    const QString draggedText = dragged->text(0);
    dragged->setText(0, under->text(0));
    under->setText(0, draggedText);
    view_->setCurrentItem(under);
    under->setSelected(true);
    draggedItem_ = QPersistentModelIndex(view_->indexFromItem(under));

    const int p = view_->indexOfTopLevelItem(under) + 1;
    const int y = cursorPosition_().y();
    if (y < ScrollUpBelowY) {
        if (p >= 2)
            view_->scrollToItem(view_->topLevelItem(p - 2));
    } else if (y > ScrollDownAboveY && view_->topLevelItemCount() >= p + 1) {
        view_->scrollToItem(view_->topLevelItem(p));
    }
}

void ListReorder::MouseUp() {
    itemDragActive_ = false;
    listPointer_ = PointerArrow;
    dragIconShown_ = false;
    view_->viewport()->setCursor(Qt::ArrowCursor);
}

} // namespace tess
