#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tess {

// The list of files the next run processes. Positions count from 1.
// Duplicates are allowed; the list is never sorted. The window holds it as
// the items of its list view; the rules that fill and check it see only this.
class FileList {
public:
    virtual ~FileList() = default;

    virtual void append(const QString& path) = 0;
    virtual void appendAll(const QStringList& paths) = 0;
    virtual int count() const = 0;
    virtual QString itemText(int position) const = 0;
    virtual void setItemText(int position, const QString& text) = 0;
    virtual void remove(int position) = 0;
    // Removes the given 1-based positions (ascending) at once, keeping the
    // rest in order.
    virtual void removePositions(const QList<int>& ascendingPositions) = 0;
    virtual void clear() = 0;
    virtual bool isPathListed(const QString& path) const = 0;
    virtual QStringList paths() const = 0;
};

} // namespace tess
