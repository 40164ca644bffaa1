#pragma once

#include <QString>
#include <QStringList>

namespace tess {

class Form1;
class Settings;

// The sample folder: program folder + "/Samples".
QString sampleFolder(const QString& programFolder);

// Records the full paths of the sample files found beside the program as
// the sample record. Throws tess::Failure when the record cannot be written.
void takeSampleRecord(const QString& programFolder, Settings& settings);

// "Load Sample/Example Files": lists the recorded samples that still exist
// and are not listed yet, offers to open the sample folder, and fills the
// single pair with the ready example "a" -> "z".
void loadSampleFiles(Form1& form);

} // namespace tess
