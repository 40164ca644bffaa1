#pragma once

#include <QString>

namespace tess {

// The folder-list entry for a folder: the folder followed by one separator,
// unless it ends in one already (the root "/", a drive root "C:\").
QString FolderListEntry(const QString& folder);

// A folder and a name joined by a separator, then collapsed with
// CollapseBackslashes. A path that starts at the root keeps one leading
// separator here (this platform has no network paths of the "\\server"
// form), so the root folder gives "/name", never "//name".
QString CollapseJoinedPath(const QString& path);

} // namespace tess
