#pragma once

#include <QString>

namespace tess {

// True when the modification time of the path can be read: an existing file
// or folder. Never fails; the empty text gives false.
bool FileExists(const QString& path);

} // namespace tess
