#pragma once

namespace tess {

class Form1;

// "Start Replacing": runs the replacement over every listed file.
void startReplacing(Form1& form);

} // namespace tess
