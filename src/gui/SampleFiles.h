#pragma once

#include <QString>
#include <QStringList>

namespace tess {

struct AppContext;
class Form1;

// The key of the sample record's scrambling.
inline QString sampleRecordKey() {
    return QStringLiteral("quillmor");
}

// The sample folder: program folder + "/Samples".
QString sampleFolder(const QString& programFolder);

// Records the sample files found beside the program: their full paths,
// joined with "|", scrambled, under "Snapshot". Throws tess::Failure when
// the record cannot be written.
void takeSampleRecord(AppContext& context);

// The paths of the sample record, in recorded order; none when "Snapshot"
// is absent or empty.
QStringList recordedSamplePaths(AppContext& context);

// "Load Sample/Example Files": lists the recorded samples that still exist
// and are not listed yet, offers to open the sample folder, and fills the
// single pair with the ready example "a" -> "z".
void loadSampleFiles(Form1& form);

} // namespace tess
