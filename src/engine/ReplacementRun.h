#pragma once

#include "engine/FileChecks.h"

#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

namespace tess {

class OfficeBridge;
class OutputGuard;
class RunInputs;

// One failed statement of a file: its line label and what went wrong.
struct StepFailure {
    int label = 0;
    QString description;
};

// A find/replace set that was not sent to the office because its find text
// is empty (the office would fill every empty cell with the replace text).
struct SkippedSet {
    int tab = 0;   // 0: the single pair; 1: the sets list
    int index = 0; // 0-based place in the sets list
    bool operator==(const SkippedSet&) const = default;
};

// How the replacements of a file are made in the office: dispatched to the
// document's frame as ".uno:ExecuteSearch" (the window's way), or through the
// document's own replaceAll on every sheet, which also tells how many cells
// changed. The office crashes under the dispatch on large sheets and on a busy
// machine; the document's way has not been seen to.
enum class ReplaceRoute { Dispatch, Document };

// What became of one listed file.
struct FileOutcome {
    int position = 0;           // 1-based place in the list
    QString path;               // as listed
    QString outputPath;         // where the processed copy was meant to go
    bool written = false;       // the processed copy is at outputPath
    bool replacedInput = false; // ...and it replaced the listed file itself
    bool retried = false;       // the office died and the file was processed again
    QString retryReason;        // how the office died then
    ReplaceRoute retryRoute = ReplaceRoute::Document; // how the file was processed again
    // The office died after the copy was stored completely (while closing):
    // the copy was kept, and the office is started afresh for the next file.
    bool officeDiedAfterStore = false;
    QString officeDeathReason; // how it died then
    QList<StepFailure> failures;
    QList<SkippedSet> skippedSets;
    bool dryRun = false; // replaced in the office only: nothing was to be stored
    // What each set did, in order, and what the checks before the store found.
    QList<SetOutcome> sets;
    QList<BrokenFormula> brokenFormulas; // the first MaxListedBrokenFormulas
    qint64 brokenFormulaCount = 0;       // all of them
    QStringList uncheckedReasons;        // checks or counts the office refused, and why
    // How the replacements were made: "dispatch" or "document" (the
    // document's own replace-all); empty when none was.
    QString route;
    double seconds = 0;         // the time the file took
    int worker = 0;             // which worker of a parallel run, from 1 (0: the only one)
    qint64 officeProcessId = 0; // the worker's office after the file, when noted

    bool ok() const { return failures.isEmpty() && (written || dryRun); }
    bool hasWarnings() const;
    // Why the file failed: its first failure, or that nothing was written.
    QString failureReason() const;
};

// Told about a run as it goes.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // The run read the number of files it covers.
    virtual void runStarted(int /*total*/) {}
    // A statement failed; the run goes on with the next one once this returns.
    // Each failure is told once: statements that needed what a failed one
    // should have given are skipped quietly, and the first failure told for
    // a file names the file.
    virtual void stepFailed(int label, std::exception_ptr error) = 0;
    // The office died during a file, which is now processed again.
    virtual void retrying(const FileOutcome&) {}
    // A file is finished; `done` files of `total` are through.
    virtual void fileDone(int /*done*/, int /*total*/, const FileOutcome&) {}
};

// The loop of "Start Replacing" over the listed files, statement by
// statement with the labels of its error reports: every file is loaded hidden
// into the office, each find/replace set is made as one replace-all (by the
// first route), the document is stored as OpenDocument under a temporary name
// in the output folder, closed, and the copy is moved over the final name in
// one step. A failing statement is reported and the run goes on with the next
// one; the statements of that file that need its result are skipped without a
// report. A file during which the office died before its copy was stored is
// processed once more with a fresh office (by the retry route), and only the
// failures of that last attempt are reported; when the office died after the
// copy was stored, the copy is kept. A file is never stored over a copy the
// run has written already, nor over another listed file, and a set with an
// empty find text is never sent to the office.
class ReplacementRun {
public:
    ReplacementRun(OfficeBridge* office, RunInputs& inputs, RunObserver& observer);
    ~ReplacementRun();

    // The pause between loading a file and its first dispatch, and the
    // routine that waits (it keeps the window responsive).
    void setPause(double seconds, std::function<void(double)> wait);

    // How a file's replacements are made at first, and when the file is
    // processed again after the office died under it. The window dispatches
    // and falls back on the document's way.
    void setRoutes(ReplaceRoute first, ReplaceRoute retry);

    // Processes every file; returns their outcomes in list order.
    QList<FileOutcome> run();

    // Processes the file at one position of the list (1-based) and tells the
    // observer everything but fileDone: for a worker that is handed files
    // one at a time.
    FileOutcome processOne(int position);
    // The guard that keeps copies from overwriting what they must not; runs
    // that share a list share it. Without one, a run makes its own.
    void shareOutputGuard(std::shared_ptr<OutputGuard> guard) { guard_ = std::move(guard); }

    // The labels of the statements of one file.
    enum Label {
        PumpEvents = 112,
        ReadPath = 114,
        ObtainServiceManager = 116,
        CreateDesktop = 118,
        LoadDocument = 120,
        CreateDispatcher = 122,
        GetController = 124,
        GetFrame = 126,
        Pause = 128,
        ChooseSets = 130,
        FirstTabArguments = 132, // 132 to 162, index k at 132 + 2k
        FirstTabMatchCase = 164, // 164 test, 166 ticked, 168 not ticked
        FirstTabCommand = 170,
        FirstTabDispatch = 172,
        ReadSetCount = 176,
        SecondTabArguments = 178, // 178 to 208
        SecondTabMatchCase = 210, // 210, 212, 214
        SecondTabCommand = 216,
        SecondTabDispatch = 218,
        FinalName = 222,
        ReadOutputFolder = 224,
        OutputPath = 226,
        CreateTemporary = 228,
        StoreUrl = 232,
        Store = 234,
        Close = 236,
        FinalPath = 238,
        MoveOver = 240,
        Release = 242,
    };

    // How often a file is tried in all when the office dies under it; every
    // attempt after the first starts with a fresh office.
    static constexpr int AttemptsPerFile = 2;

private:
    struct Attempt;
    struct Retry {
        QString reason;
    };

    void processFile();
    void attempt(FileOutcome& outcome, Attempt& state);
    void replaceSet(Attempt& state, int tab, int setIndex, int firstLabel,
                    const std::function<QString()>& find, const std::function<QString()>& replace);
    bool step(int label, const std::function<void()>& statement);
    // A count or check beside the statements: what it cannot do is a warning
    // of the file, never a failure.
    void checkStep(Attempt& state, const QString& what, const std::function<void()>& statement);
    bool check(int label, const std::function<bool()>& condition);
    void failed(int label, std::exception_ptr error);
    void report(const StepFailure& failure);
    OfficeBridge& office();

    OfficeBridge* office_;
    RunInputs& inputs_;
    RunObserver& observer_;
    double pauseSeconds_ = 0;
    std::function<void(double)> wait_;
    ReplaceRoute firstRoute_ = ReplaceRoute::Dispatch;
    ReplaceRoute retryRoute_ = ReplaceRoute::Document;
    std::shared_ptr<OutputGuard> guard_;
    FileOutcome* current_ = nullptr;
    Attempt* attempt_ = nullptr; // the attempt under way, if any
    QList<StepFailure> held_;    // failures of an attempt that may yet be retried
    bool fileReported_ = false;  // a failure of the current file was told
};

} // namespace tess
