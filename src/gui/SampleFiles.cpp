#include "gui/SampleFiles.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/FileExists.h"
#include "core/Procedure.h"
#include "core/Settings.h"
#include "filelist/FolderWalk.h"
#include "gui/Form1.h"

namespace tess {

QString sampleFolder(const QString& programFolder) {
    return programFolder + QStringLiteral("/Samples");
}

void takeSampleRecord(const QString& programFolder, Settings& settings) {
    const QString folder = sampleFolder(programFolder);
    QStringList paths;
    for (const QString& name : GetFilesInFolder(folder, QStringLiteral("*.*")))
        paths << folder + QLatin1Char('/') + name;
    settings.setSamplePaths(paths);
}

void loadSampleFiles(Form1& form) {
    Procedure proc(form.dialogs(), ProcId::form1("PushButton4_Click"));
    proc.step(100, [&] {
        for (const QString& path : form.settings().samplePaths())
            if (FileExists(path) && !form.fileList().isPathListed(path))
                form.fileList().append(path);
        if (form.dialogs().question(
                QStringLiteral("Would you like this software to open the folder where these "
                               "sample files are stored (so that you can view them before "
                               "working with them)?"),
                applicationTitle()))
            form.dialogs().openUrl(sampleFolder(form.context().programFolder) + QLatin1Char('/'));
    });
    proc.step(110, [&] { form.setFindText(QStringLiteral("a")); });
    proc.step(112, [&] { form.setReplaceText(QStringLiteral("z")); });
}

} // namespace tess
