#pragma once

namespace tess {

class Form1;

// "Save Sets": the save dialog, then the sets file.
void saveSets(Form1& form);
// "Load Sets": the modal Load Sets dialog.
void openLoadSetsDialog(Form1& form);

} // namespace tess
