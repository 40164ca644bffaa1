#include "gui/StartReplacing.h"

#include "core/Dialogs.h"
#include "core/PathRoutines.h"
#include "core/Procedure.h"
#include "core/WaitSeconds.h"
#include "engine/ReplacementRun.h"
#include "engine/RunSummary.h"
#include "gui/Form1.h"
#include "gui/FormRunInputs.h"

#include <QLineEdit>
#include <QProgressBar>

namespace tess {

namespace {

// Failures go to the error report; the progress bar follows the files.
class WindowObserver : public RunObserver {
public:
    WindowObserver(Procedure& proc, QProgressBar* bar) : proc_(proc), bar_(bar) {}

    void runStarted(int total) override {
        bar_->setRange(0, std::max(1, total));
        bar_->setValue(0);
    }
    void stepFailed(int label, std::exception_ptr error) override { proc_.report(label, error); }
    void fileDone(int done, int, const FileOutcome&) override { bar_->setValue(done); }

private:
    Procedure& proc_;
    QProgressBar* bar_;
};

// The pause between loading a file and its first dispatch.
constexpr double PauseSeconds = 2;

} // namespace

void startReplacing(Form1& form) {
    Procedure proc(form.dialogs(), ProcId::form1("PushButton7_Click"));
    if (form.IsRunning) // 100
        return;
    proc.step(102, [&] { form.IsRunning = true; });
    // Whatever happens below, the next click may start a run again.
    struct Finish {
        Form1& form;
        ~Finish() { form.IsRunning = false; }
    } finish{form};

    auto tell = [&](int label, const QString& text) {
        proc.step(label, [&] { form.dialogs().message(text, applicationTitle()); });
    };
    if (proc.check(104, [&] { return form.fileList().count() == 0; })) {
        tell(252, QString::fromUtf8(RunMessage::NoFiles));
    } else if (proc.check(106, [&] { return !FolderExists(form.Text3->text()); })) {
        tell(250, QString::fromUtf8(RunMessage::NoFolder));
    } else {
        proc.step(108, [&] { form.pointer().set(MousePointer::Busy); });
        FormRunInputs inputs(form);
        WindowObserver observer(proc, form.ProgressBar1);
        ReplacementRun run(form.context().office, inputs, observer);
        run.setPause(PauseSeconds, form.context().waitSeconds ? form.context().waitSeconds
                                                              : std::function(WaitSeconds));
        const QList<FileOutcome> outcomes = run.run();
        if (!inputs.stopRequested())
            tell(246, doneMessage(outcomes));
        proc.step(248, [&] { form.pointer().set(MousePointer::Default); });
    }
    proc.step(254, [&] { form.IsRunning = false; });
}

} // namespace tess
