#pragma once

namespace tess {

class FileListView;
class Form1;

// "Add Calc File(s)": the open-files dialog, then validation.
void addCalcFiles(Form1& form);
// "Add All Calc File(s) In Folder": extension prompt, folder browser, walk.
void addFolderFiles(Form1& form);
// Drag and drop onto the window's file list view and reordering by drag.
void attachFileListHandlers(Form1& form, FileListView& view);

} // namespace tess
