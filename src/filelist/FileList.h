#pragma once

#include <QString>
#include <QStringList>

class QTreeWidget;

namespace tess {

// The list of files the next run processes, held as the items of ListView1.
// Positions count from 1. Duplicates are allowed; the list is never sorted.
class FileList {
public:
    explicit FileList(QTreeWidget* view) : view_(view) {}

    void append(const QString& path);
    void appendAll(const QStringList& paths);
    int count() const;
    QString itemText(int position) const;
    void setItemText(int position, const QString& text);
    void remove(int position);
    // Removes the given 1-based positions (ascending) at once, keeping the
    // rest in order.
    void removePositions(const QList<int>& ascendingPositions);
    void clear();
    bool isPathListed(const QString& path) const;
    QStringList paths() const;

    QTreeWidget* view() const { return view_; }

private:
    QTreeWidget* view_;
};

} // namespace tess
