#include "gui/WindowJob.h"

#include "gui/Form1.h"
#include "sets/SetsList.h"

namespace tess {

namespace {

// The pause between loading a file and its first dispatch.
constexpr double PauseSeconds = 2;

} // namespace

ReplaceJob windowJob(Form1& form) {
    ReplaceJob job;
    FileList& files = form.fileList();
    for (int position = 1; position <= files.count(); ++position)
        job.files << files.itemText(position);
    if (form.setsPageSelected()) {
        job.source = SetsSource::SetsList;
        SetsList& sets = form.setsList();
        for (int index = 0; index < sets.count(); ++index)
            job.sets.append({sets.findText(index), sets.replaceText(index)});
    } else {
        job.source = SetsSource::SinglePair;
        job.sets.append({form.findText(), form.replaceText()});
    }
    job.matchCase = form.matchCase();
    job.outputFolder = form.outputFolder();
    job.firstRoute = ReplaceRoute::Dispatch;
    job.retryRoute = ReplaceRoute::Document;
    job.pauseSeconds = PauseSeconds;
    return job;
}

QString nothingToReplace(const ReplaceJob& job) {
    if (job.hasSomethingToReplace())
        return {};
    if (job.source == SetsSource::SinglePair)
        return QStringLiteral("Nothing to replace: Find what is empty.");
    if (job.sets.isEmpty())
        return QStringLiteral("Nothing to replace: the sets list is empty.");
    return QStringLiteral("Nothing to replace: every set's find text is empty.");
}

} // namespace tess
