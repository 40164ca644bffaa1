#pragma once

namespace tess {

class Form1;

// "Start Replacing": takes the job the window describes and starts its run
// beside the window, with the controls that would change it disabled.
void startReplacing(Form1& form);

// Ends every run of the window: the closing message, and the controls back.
void connectRunEnd(Form1& form);

// The messages of the run.
namespace RunMessage {
inline constexpr const char* NoFiles = "No files added.";
inline constexpr const char* NoFolder = "Folder does not exist. Please select another folder.";
} // namespace RunMessage

} // namespace tess
