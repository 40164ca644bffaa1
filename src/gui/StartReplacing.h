#pragma once

namespace tess {

class Form1;

// "Start Replacing": runs the replacement over every listed file.
void startReplacing(Form1& form);

// The messages of the run.
namespace RunMessage {
inline constexpr const char* NoFiles = "No files added.";
inline constexpr const char* NoFolder = "Folder does not exist. Please select another folder.";
} // namespace RunMessage

} // namespace tess
