#pragma once

#include "filelist/FileList.h"

class QTreeWidget;

namespace tess {

// The file list held as the items of ListView1, one column of full paths.
class FileListItems : public FileList {
public:
    explicit FileListItems(QTreeWidget* view) : view_(view) {}

    void append(const QString& path) override;
    void appendAll(const QStringList& paths) override;
    int count() const override;
    QString itemText(int position) const override;
    void setItemText(int position, const QString& text) override;
    void remove(int position) override;
    void removePositions(const QList<int>& ascendingPositions) override;
    void clear() override;
    bool isPathListed(const QString& path) const override;
    QStringList paths() const override;

    QTreeWidget* view() const { return view_; }

private:
    QTreeWidget* view_;
};

} // namespace tess
