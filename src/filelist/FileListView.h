#pragma once

#include <QTreeWidget>

namespace tess {

// ListView1: the file list shown as a one-column report list. It accepts
// dropped files and lets the user reorder entries by dragging them; the
// handlers that do that are attached by the file-list code.
class FileListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);
};

} // namespace tess
