#pragma once

namespace tess {

class Form1;

// The "..." button beside the output folder: browse from the last folder
// chosen, remember the choice, put it into the field with one trailing
// separator.
void browseOutputFolder(Form1& form);

} // namespace tess
