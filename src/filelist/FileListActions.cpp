#include "filelist/FileListActions.h"

#include "shell/Form1.h"

namespace tess {

// Placeholders until the file-list work lands.
void addCalcFiles(Form1&) {}
void addFolderFiles(Form1&) {}
void attachFileListHandlers(Form1&) {}

} // namespace tess
