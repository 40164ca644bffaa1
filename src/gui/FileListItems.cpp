#include "gui/FileListItems.h"

#include "core/Failure.h"

#include <QTreeWidget>

namespace tess {

namespace {
void checkPosition(const FileListItems& list, int position) {
    if (position < 1 || position > list.count())
        throw Failure(QStringLiteral("Index out of bounds"), 35600);
}
} // namespace

void FileListItems::append(const QString& path) {
    auto* item = new QTreeWidgetItem(QStringList{path});
    view_->addTopLevelItem(item);
}

void FileListItems::appendAll(const QStringList& paths) {
    QList<QTreeWidgetItem*> items;
    items.reserve(paths.size());
    for (const QString& path : paths) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, path);
        items.append(item);
    }
    view_->addTopLevelItems(items);
}

int FileListItems::count() const {
    return view_->topLevelItemCount();
}

QString FileListItems::itemText(int position) const {
    checkPosition(*this, position);
    return view_->topLevelItem(position - 1)->text(0);
}

void FileListItems::setItemText(int position, const QString& text) {
    checkPosition(*this, position);
    view_->topLevelItem(position - 1)->setText(0, text);
}

void FileListItems::remove(int position) {
    checkPosition(*this, position);
    delete view_->takeTopLevelItem(position - 1);
}

void FileListItems::removePositions(const QList<int>& ascendingPositions) {
    if (ascendingPositions.isEmpty())
        return;
    // Rebuilding the list is linear; removing tens of thousands of items one
    // by one from a view is not.
    QList<QTreeWidgetItem*> keep;
    const int n = count();
    const QList<QTreeWidgetItem*> all = view_->invisibleRootItem()->takeChildren();
    qsizetype next = 0;
    for (int position = 1; position <= n; ++position) {
        QTreeWidgetItem* item = all[position - 1];
        if (next < ascendingPositions.size() && ascendingPositions[next] == position) {
            delete item;
            ++next;
        } else {
            keep.append(item);
        }
    }
    view_->addTopLevelItems(keep);
}

void FileListItems::clear() {
    view_->clear();
}

bool FileListItems::isPathListed(const QString& path) const {
    for (int i = 0; i < view_->topLevelItemCount(); ++i) {
        if (view_->topLevelItem(i)->text(0) == path)
            return true;
    }
    return false;
}

QStringList FileListItems::paths() const {
    QStringList result;
    for (int i = 0; i < view_->topLevelItemCount(); ++i)
        result << view_->topLevelItem(i)->text(0);
    return result;
}

} // namespace tess
