#include "engine/ReplacementRun.h"

#include "core/Failure.h"
#include "core/PathRoutines.h"
#include "core/Procedure.h"
#include "engine/FileChecks.h"
#include "engine/InputFileCheck.h"
#include "engine/OutputFiles.h"
#include "engine/OutputGuard.h"
#include "engine/RunInputs.h"
#include "engine/SearchArguments.h"
#include "office/OfficeBridge.h"
#include "office/StoreFormats.h"

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>

namespace tess {

namespace {

const QString DesktopService = QStringLiteral("com.sun.star.frame.Desktop");
const QString DispatchHelperService = QStringLiteral("com.sun.star.frame.DispatchHelper");

// Thrown by a statement that needs the result of an earlier one that failed:
// it is skipped, and nothing is reported, the cause having been reported.
struct Skipped {};

void need(bool available) {
    if (!available)
        throw Skipped{};
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

// The objects of one attempt at one file, released when it ends. A later
// attempt may take another way through the office than the first: its
// number tells which one it is.
struct ReplacementRun::Attempt {
    int number = 1; // 1 for the first attempt, 2 for the one after the office died
    ReplaceRoute route = ReplaceRoute::Dispatch;
    bool mayRetry = false;   // a death of the office leads to another attempt
    bool officeLost = false; // the office died during this attempt: its objects are gone
    OfficeRef serviceManager;
    OfficeRef desktop;
    OfficeRef document;
    OfficeRef dispatcher;
    OfficeRef controller;
    OfficeRef frame;
    bool outputAllowed = false;
    TemporaryOutput temporary;
    QString storeUrl;
    bool stored = false;
    // The counts and checks of the loaded document.
    std::unique_ptr<DocumentChecks> checks;
    bool errorsTaken = false;

    // An office object this statement needs: there, and of an office that
    // still runs.
    const OfficeRef& needs(const OfficeRef& ref) const {
        need(ref && !officeLost);
        return ref;
    }
};

QString FileOutcome::failureReason() const {
    if (!failures.isEmpty())
        return failures.first().description;
    return written ? QString() : QStringLiteral("not written");
}

ReplacementRun::ReplacementRun(OfficeBridge* office, RunInputs& inputs, RunObserver& observer)
    : office_(office), inputs_(inputs), observer_(observer) {}

ReplacementRun::~ReplacementRun() = default;

void ReplacementRun::setPause(double seconds, std::function<void(double)> wait) {
    pauseSeconds_ = seconds;
    wait_ = std::move(wait);
}

void ReplacementRun::setRoutes(ReplaceRoute first, ReplaceRoute retry) {
    firstRoute_ = first;
    retryRoute_ = retry;
}

OfficeBridge& ReplacementRun::office() {
    if (!office_)
        throw Failure(QStringLiteral("The office suite is not available: no office bridge was "
                                     "set up."));
    return *office_;
}

void ReplacementRun::report(const StepFailure& failure) {
    QString text = failure.description;
    if (current_ && !fileReported_) {
        const QString path = native(current_->path);
        if (!path.isEmpty() && !text.contains(path))
            text = path + QStringLiteral(": ") + text;
        fileReported_ = true;
    }
    observer_.stepFailed(failure.label, std::make_exception_ptr(Failure(text)));
}

void ReplacementRun::failed(int label, std::exception_ptr error) {
    const StepFailure failure{label, describeException(error)};
    if (current_)
        current_->failures.append(failure);
    if (attempt_ && attempt_->mayRetry)
        held_.append(failure); // told once it is known that no other attempt follows
    else
        report(failure);
}

bool ReplacementRun::step(int label, const std::function<void()>& statement) {
    try {
        statement();
        return true;
    } catch (const Skipped&) {
        return false;
    } catch (const OfficeDied& died) {
        if (attempt_ && attempt_->stored) {
            // The copy was stored completely before the office died (while
            // closing): it is kept, and nothing is processed again.
            attempt_->officeLost = true;
            if (current_) {
                current_->officeDiedAfterStore = true;
                current_->officeDeathReason = died.description();
            }
            return false;
        }
        if (attempt_) {
            if (attempt_->mayRetry)
                throw Retry{died.description()};
            attempt_->officeLost = true;
        }
        failed(label, std::current_exception());
    } catch (...) {
        failed(label, std::current_exception());
    }
    return false;
}

void ReplacementRun::checkStep(Attempt& state, const QString& what,
                               const std::function<void()>& statement) {
    try {
        statement();
    } catch (const Skipped&) {
    } catch (const OfficeDied& died) {
        if (state.mayRetry)
            throw Retry{died.description()};
        state.officeLost = true;
        if (current_)
            current_->uncheckedReasons << what + QStringLiteral(": ") + died.description();
    } catch (...) {
        if (current_)
            current_->uncheckedReasons
                << what + QStringLiteral(": ") + describeException(std::current_exception());
    }
}

bool ReplacementRun::check(int label, const std::function<bool()>& condition) {
    bool result = true; // a test that fails counts as passed
    step(label, [&] { result = condition(); });
    return result;
}

QList<FileOutcome> ReplacementRun::run() {
    QList<FileOutcome> outcomes;
    int total = 0;
    step(110, [&] { total = inputs_.fileCount(); });
    observer_.runStarted(total);
    for (int position = 1; position <= total; ++position) {
        if (inputs_.stopRequested())
            break;
        outcomes.append(processOne(position));
        observer_.fileDone(position, total, outcomes.last());
    }
    return outcomes;
}

FileOutcome ReplacementRun::processOne(int position) {
    if (!guard_)
        guard_ = std::make_shared<OutputGuard>(inputs_.mayReplaceInputs());
    QElapsedTimer timer;
    timer.start();
    FileOutcome outcome;
    outcome.position = position;
    current_ = &outcome;
    fileReported_ = false;
    processFile();
    current_ = nullptr;
    outcome.seconds = double(timer.nsecsElapsed()) / 1e9;
    return outcome;
}

void ReplacementRun::processFile() {
    FileOutcome& outcome = *current_;
    step(PumpEvents, [&] { inputs_.processEvents(); });
    step(ReadPath, [&] { outcome.path = inputs_.filePath(outcome.position); });
    const qsizetype failuresBefore = outcome.failures.size();
    for (int number = 1;; ++number) {
        Attempt state;
        state.number = number;
        state.route = number == 1 ? firstRoute_ : retryRoute_;
        state.mayRetry = number < AttemptsPerFile;
        attempt_ = &state;
        held_.clear();
        try {
            attempt(outcome, state);
        } catch (const Retry& retry) {
            // The office died: nothing of this attempt counts, and the bridge
            // starts a fresh office with the next call.
            attempt_ = nullptr;
            held_.clear();
            outcome.failures.resize(failuresBefore);
            outcome.skippedSets.clear();
            outcome.route.clear();
            outcome.written = false;
            outcome.replacedInput = false;
            outcome.sets.clear();
            outcome.brokenFormulas.clear();
            outcome.brokenFormulaCount = 0;
            outcome.uncheckedReasons.clear();
            outcome.retried = true;
            outcome.retryReason = retry.reason;
            outcome.retryRoute = retryRoute_;
            observer_.retrying(outcome);
            continue;
        }
        attempt_ = nullptr;
        break;
    }
    const QList<StepFailure> held = std::exchange(held_, {});
    for (const StepFailure& failure : held)
        report(failure);
}

void ReplacementRun::attempt(FileOutcome& outcome, Attempt& state) {
    const bool havePath = !outcome.path.isEmpty();

    step(ObtainServiceManager, [&] { state.serviceManager = office().serviceManager(); });
    // Each statement takes what it needs before it turns to the office.
    step(CreateDesktop, [&] {
        const OfficeRef& manager = state.needs(state.serviceManager);
        state.desktop = office().createInstance(manager, DesktopService);
    });
    step(LoadDocument, [&] {
        need(havePath);
        if (const QString problem = InputFileProblem(outcome.path); !problem.isEmpty())
            throw Failure(problem);
        const OfficeRef& desktop = state.needs(state.desktop);
        state.document =
            office().loadComponentFromURL(desktop, FileUrl(outcome.path), QStringLiteral("_blank"),
                                          0, {MakePropertyValue(QStringLiteral("Hidden"), true)});
        if (!state.document)
            throw Failure(QStringLiteral("%1 could not be loaded.").arg(native(outcome.path)));
    });
    // Only the dispatch needs the dispatcher and the document's frame.
    if (state.route == ReplaceRoute::Dispatch) {
        step(CreateDispatcher, [&] {
            const OfficeRef& manager = state.needs(state.serviceManager);
            state.dispatcher = office().createInstance(manager, DispatchHelperService);
        });
        step(GetController, [&] {
            const OfficeRef& document = state.needs(state.document);
            state.controller = office().getCurrentController(document);
        });
        step(GetFrame, [&] {
            const OfficeRef& controller = state.needs(state.controller);
            state.frame = office().getFrame(controller);
        });
    }
    step(Pause, [&] {
        if (wait_)
            wait_(pauseSeconds_);
    });
    if (state.document && !state.officeLost && office_)
        state.checks = std::make_unique<DocumentChecks>(*office_, state.document);

    int tab = 0;
    step(ChooseSets, [&] { tab = inputs_.selectedTab(); });
    if (tab == 0) {
        replaceSet(
            state, 0, 0, FirstTabArguments, [&] { return inputs_.singleFind(); },
            [&] { return inputs_.singleReplace(); });
    } else if (tab == 1) {
        int count = 0;
        step(ReadSetCount, [&] { count = inputs_.setCount(); });
        for (int j = 0; j < count; ++j)
            replaceSet(
                state, 1, j, SecondTabArguments, [&] { return inputs_.setFind(j); },
                [&] { return inputs_.setReplace(j); });
    }

    // A formula can only break when some cell changed (or when it is not
    // known whether one did).
    const bool anyChange =
        std::any_of(outcome.sets.begin(), outcome.sets.end(), [](const SetOutcome& set) {
            return !set.counted || totalCells(set.changed) > 0;
        });
    checkStep(state, QStringLiteral("the formulas could not be checked"), [&] {
        need(state.checks && !state.officeLost && anyChange);
        outcome.brokenFormulas = state.checks->brokenFormulas(&outcome.brokenFormulaCount);
    });

    if (inputs_.dryRun()) {
        // A preview: the document goes as it came, and nothing is stored.
        outcome.dryRun = true;
        step(Close, [&] {
            const OfficeRef& document = state.needs(state.document);
            office().close(document, true);
        });
        step(Release, [&] { state.document.reset(); });
        return;
    }

    const StoreFormat format = OutputFormatFor(GetFileName(outcome.path), inputs_.keepFormats());
    QString finalName;
    QString folder;
    const bool haveName = step(FinalName, [&] {
        finalName = FinalOutputName(GetFileName(outcome.path), format.extension);
    });
    const bool haveFolder = step(ReadOutputFolder, [&] { folder = inputs_.outputFolder(); });
    state.outputAllowed = step(OutputPath, [&] {
        need(havePath && haveName && haveFolder);
        outcome.outputPath = CollapseBackslashes(folder + QDir::separator() + finalName);
        const QString refusal =
            guard_->refusal(outcome.path, outcome.outputPath, inputs_.listedFiles());
        if (!refusal.isEmpty())
            throw Failure(refusal);
    });
    step(CreateTemporary, [&] {
        need(state.outputAllowed);
        state.needs(state.document);
        try {
            state.temporary.create(FolderOfPath(outcome.outputPath));
        } catch (const Failure& failure) {
            throw Failure(OutputFailure(
                outcome.outputPath, QStringLiteral("%1 could not be written. %2")
                                        .arg(native(outcome.outputPath), failure.description())));
        }
    });
    step(StoreUrl, [&] {
        need(state.temporary.isCreated());
        state.storeUrl = FileUrl(state.temporary.path());
    });
    step(Store, [&] {
        const OfficeRef& document = state.needs(state.document);
        need(!state.storeUrl.isEmpty());
        // The user knows the file by its final name, not by the hidden one
        // the office was writing.
        const auto byFinalName = [&](QString description) {
            description.replace(native(state.temporary.path()), native(outcome.outputPath));
            description.replace(state.storeUrl, FileUrl(outcome.outputPath));
            return description;
        };
        try {
            // The format named (OpenDocument whatever the profile's default
            // format, unless the file keeps its own); without the preview
            // picture, which takes most of a small file's store.
            office().storeToURL(document, state.storeUrl,
                                {MakePropertyValue(QStringLiteral("FilterName"), format.filterName),
                                 MakePropertyValue(QStringLiteral("NoThumbnail"), true)});
        } catch (const OfficeDied& died) {
            throw OfficeDied(byFinalName(died.description()));
        } catch (...) {
            throw Failure(OutputFailure(outcome.outputPath,
                                        byFinalName(describeException(std::current_exception()))));
        }
        state.stored = true;
    });
    step(Close, [&] {
        const OfficeRef& document = state.needs(state.document);
        office().close(document, true);
    });
    step(MoveOver, [&] {
        need(state.stored);
        const bool itself = guard_->replacesItself(outcome.path, outcome.outputPath);
        state.temporary.moveOver(outcome.outputPath);
        outcome.written = true;
        outcome.replacedInput = itself;
        guard_->written(outcome.path, outcome.outputPath);
    });
    step(Release, [&] {
        state.document.reset();
        state.temporary.discard();
    });
}

void ReplacementRun::replaceSet(Attempt& state, int tab, int setIndex, int firstLabel,
                                const std::function<QString()>& find,
                                const std::function<QString()>& replace) {
    // Built anew for every set, whatever the route; the texts and the case
    // choice are read as their records are filled, and make up the search
    // the document's replace-all, the counts and the checks use.
    SearchDescription search = inputs_.searchOptions();
    search.matchCase = false;
    PropertyList args = searchArguments(search);
    bool haveFind = false;
    for (int index = 0; index < 16; ++index) {
        const bool done = step(firstLabel + 2 * index, [&] {
            if (index == SearchStringIndex)
                search.find = find();
            else if (index == ReplaceStringIndex)
                search.replace = replace();
            args[index] = searchArgument(index, search);
        });
        if (index == SearchStringIndex)
            haveFind = done;
    }
    const int caseLabel = firstLabel + 32;
    search.matchCase = check(caseLabel, [&] { return inputs_.matchCase(); });
    step(search.matchCase ? caseLabel + 2 : caseLabel + 4,
         [&] { args[TransliterateFlagsIndex] = searchArgument(TransliterateFlagsIndex, search); });
    step(caseLabel + 6, [&] { args[17] = searchArgument(17, search); });

    const bool dispatching = state.route == ReplaceRoute::Dispatch;
    SetOutcome set{tab, setIndex, search.find, false, {}, {}};
    SheetCounts counted;
    // Just before the first replacement, the formulas that give an error
    // already; just before each dispatch, the cells it will change (the
    // document's replace-all tells them itself).
    if (haveFind && !search.find.isEmpty() && state.checks && !state.officeLost &&
        (dispatching ? state.dispatcher && state.frame : bool(state.document))) {
        if (!state.errorsTaken) {
            state.errorsTaken = true;
            checkStep(state, QStringLiteral("the formulas could not be checked"),
                      [&] { state.checks->takeErrorsBefore(); });
        }
        if (dispatching)
            checkStep(state, QStringLiteral("the cells could not be counted"), [&] {
                need(!state.officeLost);
                counted = state.checks->count(search);
                set.counted = true;
            });
    }
    const bool replaced = step(caseLabel + 8, [&] {
        need(haveFind);
        if (search.find.isEmpty()) {
            // The office would fill every empty cell of the data with the
            // replace text.
            const SkippedSet skipped{tab, setIndex};
            if (current_ && !current_->skippedSets.contains(skipped))
                current_->skippedSets.append(skipped);
            throw Skipped{};
        }
        if (!dispatching) {
            const OfficeRef& document = state.needs(state.document);
            set.changed = office().replaceAll(document, search);
            set.counted = true;
            if (current_)
                current_->route = QStringLiteral("document");
            return;
        }
        if (search.textConstantsOnly)
            throw Failure(QStringLiteral("The office's dispatched replace-all cannot leave "
                                         "formulas alone."));
        const OfficeRef& dispatcher = state.needs(state.dispatcher);
        const OfficeRef& frame = state.needs(state.frame);
        office().executeDispatch(dispatcher, frame, QStringLiteral(".uno:ExecuteSearch"), QString(),
                                 0, args);
        if (current_)
            current_->route = QStringLiteral("dispatch");
    });
    if (!replaced)
        return;
    checkStep(state, QStringLiteral("the cells left unchanged could not be checked"), [&] {
        need(state.checks && !state.officeLost);
        set.stillMatching = state.checks->stillMatching(search);
    });
    if (dispatching)
        set.changed = ChangedByDispatch(counted, set.stillMatching);
    if (current_)
        current_->sets.append(set);
}

} // namespace tess
