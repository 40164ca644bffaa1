#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace tess {

// Reordering the file list with the mouse: a click on an entry picks it up,
// and every move over another entry while the button is held exchanges the
// two texts, so the picked entry travels with the pointer. Near fixed screen
// rows the list scrolls by one entry. The list's pointer shows the drag icon
// from the click until the button is released.
class ListReorder : public QObject {
    Q_OBJECT
public:
    // The list's own pointer setting: default, standard arrow, custom icon.
    static constexpr int PointerDefault = 0;
    static constexpr int PointerArrow = 1;
    static constexpr int PointerCustom = 99;

    // Screen rows (pixels from the top of the screen) above and below which
    // a drag scrolls the list.
    static constexpr int ScrollUpBelowY = 305;
    static constexpr int ScrollDownAboveY = 364;

    // dragIconFile: the drag icon, read at every click; cursorPosition: the
    // pointer's position on the screen (QCursor::pos when not given).
    ListReorder(QTreeWidget* view, QString dragIconFile,
                std::function<QPoint()> cursorPosition = {});

    // The list's four mouse handlers. Positions are in the list's viewport.
    void ItemClick(QTreeWidgetItem* item);
    void MouseDown();
    void MouseMove(const QPoint& position);
    void MouseUp();

    bool itemDragActive() const { return itemDragActive_; }
    // The entry being dragged, or none (also when it has left the list).
    QTreeWidgetItem* draggedItem() const;
    int listPointer() const { return listPointer_; }
    bool dragIconShown() const { return dragIconShown_; }

private:
    QTreeWidget* view_;
    QString dragIconFile_;
    std::function<QPoint()> cursorPosition_;
    bool itemDragActive_ = false;
    QPersistentModelIndex draggedItem_;
    int listPointer_ = PointerDefault;
    bool dragIconShown_ = false;
};

} // namespace tess
