#include "gui/SampleFiles.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/FileExists.h"
#include "core/Procedure.h"
#include "core/ScrambleText.h"
#include "core/SettingsStore.h"
#include "filelist/FolderWalk.h"
#include "gui/Form1.h"

#include <QPlainTextEdit>

namespace tess {

namespace {
const QString kSnapshotKey = QStringLiteral("Snapshot");
}

QString sampleFolder(const QString& programFolder) {
    return programFolder + QStringLiteral("/Samples");
}

void takeSampleRecord(AppContext& context) {
    const QString folder = sampleFolder(context.programFolder);
    QStringList paths;
    for (const QString& name : GetFilesInFolder(folder, QStringLiteral("*.*")))
        paths << folder + QLatin1Char('/') + name;
    context.settings->write(kSnapshotKey,
                            ScrambleText(paths.join(QLatin1Char('|')), sampleRecordKey()));
}

QStringList recordedSamplePaths(AppContext& context) {
    const QString record =
        UnscrambleText(context.settings->read(kSnapshotKey, QString()), sampleRecordKey());
    if (record.isEmpty())
        return {};
    return record.split(QLatin1Char('|'));
}

void loadSampleFiles(Form1& form) {
    Procedure proc(form.dialogs(), ProcId::form1("PushButton4_Click"));
    proc.step(100, [&] {
        for (const QString& path : recordedSamplePaths(form.context()))
            if (FileExists(path) && !form.fileList().isPathListed(path))
                form.fileList().append(path);
        if (form.dialogs().question(
                QStringLiteral("Would you like this software to open the folder where these "
                               "sample files are stored (so that you can view them before "
                               "working with them)?"),
                applicationTitle()))
            form.dialogs().openUrl(sampleFolder(form.context().programFolder) + QLatin1Char('/'));
    });
    proc.step(110, [&] { form.Text1->setPlainText(QStringLiteral("a")); });
    proc.step(112, [&] { form.Text2->setPlainText(QStringLiteral("z")); });
}

} // namespace tess
