#pragma once

#include <QString>

namespace tess {

// The folder-list entry for a folder: the folder followed by one separator,
// unless it ends in one already (the root "/", a drive root "C:\").
QString FolderListEntry(const QString& folder);

} // namespace tess
