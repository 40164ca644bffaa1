#include "engine/ReplacementRun.h"

#include "core/Failure.h"
#include "core/PathRoutines.h"
#include "core/Procedure.h"
#include "engine/OutputFiles.h"
#include "engine/RunInputs.h"
#include "engine/SearchArguments.h"
#include "office/OfficeBridge.h"

#include <QDir>

namespace tess {

namespace {

const QString DesktopService = QStringLiteral("com.sun.star.frame.Desktop");
const QString DispatchHelperService = QStringLiteral("com.sun.star.frame.DispatchHelper");

// A statement that needs the result of an earlier one that failed fails too.
const OfficeRef& need(const OfficeRef& ref, const char* missing) {
    if (!ref)
        throw Failure(QString::fromUtf8(missing));
    return ref;
}

constexpr const char* NoServiceManager = "The office suite was not reached.";
constexpr const char* NoDesktop = "The office desktop was not created.";
constexpr const char* NoDocument = "The document was not loaded.";
constexpr const char* NoDispatcher = "The office dispatcher was not created.";
constexpr const char* NoController = "The document has no controller.";
constexpr const char* NoFrame = "The document has no frame.";

} // namespace

// The objects of one attempt at one file, released when it ends.
struct ReplacementRun::Attempt {
    OfficeRef serviceManager;
    OfficeRef desktop;
    OfficeRef document;
    OfficeRef dispatcher;
    OfficeRef controller;
    OfficeRef frame;
    TemporaryOutput temporary;
    QString storeUrl;
    bool stored = false;
};

ReplacementRun::ReplacementRun(OfficeBridge* office, RunInputs& inputs, RunObserver& observer)
    : office_(office), inputs_(inputs), observer_(observer) {}

void ReplacementRun::setPause(double seconds, std::function<void(double)> wait) {
    pauseSeconds_ = seconds;
    wait_ = std::move(wait);
}

OfficeBridge& ReplacementRun::office() {
    if (!office_)
        throw Failure(QStringLiteral("The office suite is not available: no office bridge was "
                                     "set up."));
    return *office_;
}

void ReplacementRun::failed(int label, std::exception_ptr error) {
    if (current_)
        current_->failures.append({label, describeException(error)});
    observer_.stepFailed(label, error);
}

bool ReplacementRun::step(int label, const std::function<void()>& statement) {
    try {
        statement();
        return true;
    } catch (const OfficeDied& died) {
        if (mayRetry_)
            throw Retry{died.description()};
        failed(label, std::current_exception());
    } catch (...) {
        failed(label, std::current_exception());
    }
    return false;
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
        FileOutcome outcome;
        outcome.position = position;
        current_ = &outcome;
        processFile();
        current_ = nullptr;
        outcomes.append(outcome);
        observer_.fileDone(position, total, outcome);
    }
    return outcomes;
}

void ReplacementRun::processFile() {
    FileOutcome& outcome = *current_;
    step(PumpEvents, [&] { inputs_.processEvents(); });
    step(ReadPath, [&] { outcome.path = inputs_.filePath(outcome.position); });
    const int failuresBefore = int(outcome.failures.size());
    mayRetry_ = true;
    try {
        attempt(outcome);
    } catch (const Retry& retry) {
        // The office died: nothing of this attempt counts. The bridge starts
        // a fresh office with the next call.
        outcome.failures.resize(failuresBefore);
        outcome.written = false;
        outcome.retried = true;
        outcome.retryReason = retry.reason;
        observer_.retrying(outcome);
        mayRetry_ = false;
        attempt(outcome);
    }
    mayRetry_ = false;
}

void ReplacementRun::attempt(FileOutcome& outcome) {
    Attempt state;

    step(ObtainServiceManager, [&] { state.serviceManager = office().serviceManager(); });
    step(CreateDesktop, [&] {
        state.desktop =
            office().createInstance(need(state.serviceManager, NoServiceManager), DesktopService);
    });
    step(LoadDocument, [&] {
        const QString url = FileUrl(outcome.path);
        state.document = office().loadComponentFromURL(
            need(state.desktop, NoDesktop), url, QStringLiteral("_blank"), 0,
            {MakePropertyValue(QStringLiteral("Hidden"), true)});
        if (!state.document)
            throw Failure(QStringLiteral("%1 could not be loaded.")
                              .arg(QDir::toNativeSeparators(outcome.path)));
    });
    step(CreateDispatcher, [&] {
        state.dispatcher = office().createInstance(need(state.serviceManager, NoServiceManager),
                                                   DispatchHelperService);
    });
    step(GetController, [&] {
        state.controller = office().getCurrentController(need(state.document, NoDocument));
    });
    step(GetFrame, [&] { state.frame = office().getFrame(need(state.controller, NoController)); });
    step(Pause, [&] {
        if (wait_)
            wait_(pauseSeconds_);
    });

    int tab = 0;
    step(ChooseSets, [&] { tab = inputs_.selectedTab(); });
    if (tab == 0) {
        dispatchSet(
            state, FirstTabArguments, [&] { return inputs_.singleFind(); },
            [&] { return inputs_.singleReplace(); });
    } else if (tab == 1) {
        int count = 0;
        step(ReadSetCount, [&] { count = inputs_.setCount(); });
        for (int j = 0; j < count; ++j)
            dispatchSet(
                state, SecondTabArguments, [&] { return inputs_.setFind(j); },
                [&] { return inputs_.setReplace(j); });
    }

    QString finalName;
    QString folder;
    step(FinalName, [&] { finalName = FinalOutputName(GetFileName(outcome.path)); });
    step(ReadOutputFolder, [&] { folder = inputs_.outputFolder(); });
    step(OutputPath,
         [&] { outcome.outputPath = CollapseBackslashes(folder + QDir::separator() + finalName); });
    step(CreateTemporary, [&] { state.temporary.create(FolderOfPath(outcome.outputPath)); });
    step(StoreUrl, [&] {
        if (!state.temporary.isCreated())
            throw Failure(QStringLiteral("There is no file to store %1 into.")
                              .arg(QDir::toNativeSeparators(outcome.path)));
        state.storeUrl = FileUrl(state.temporary.path());
    });
    step(Store, [&] {
        const OfficeRef& document = need(state.document, NoDocument);
        if (state.storeUrl.isEmpty())
            throw Failure(QStringLiteral("There is no file to store %1 into.")
                              .arg(QDir::toNativeSeparators(outcome.path)));
        office().storeToURL(
            document, state.storeUrl,
            {MakePropertyValue(QStringLiteral("FilterName"), QStringLiteral("calc8"))});
        state.stored = true;
    });
    step(Close, [&] { office().close(need(state.document, NoDocument), true); });
    step(MoveOver, [&] {
        if (!state.stored)
            throw Failure(QStringLiteral("%1 was not written: the document was not stored.")
                              .arg(QDir::toNativeSeparators(outcome.outputPath)));
        state.temporary.moveOver(outcome.outputPath);
        outcome.written = true;
    });
    step(Release, [&] {
        state.document.reset();
        state.temporary.discard();
    });
}

void ReplacementRun::dispatchSet(Attempt& state, int firstLabel,
                                 const std::function<QString()>& find,
                                 const std::function<QString()>& replace) {
    // Built anew for every set; the texts and the case choice are read as
    // their records are filled.
    PropertyList args = searchArguments(QString(), QString(), false);
    for (int index = 0; index < 16; ++index) {
        step(firstLabel + 2 * index, [&] {
            if (index == SearchStringIndex)
                args[index] = searchArgument(index, find(), QString(), false);
            else if (index == ReplaceStringIndex)
                args[index] = searchArgument(index, QString(), replace(), false);
            else
                args[index] = searchArgument(index, QString(), QString(), false);
        });
    }
    const int caseLabel = firstLabel + 32;
    if (check(caseLabel, [&] { return inputs_.matchCase(); }))
        step(caseLabel + 2, [&] {
            args[TransliterateFlagsIndex] =
                searchArgument(TransliterateFlagsIndex, QString(), QString(), true);
        });
    else
        step(caseLabel + 4, [&] {
            args[TransliterateFlagsIndex] =
                searchArgument(TransliterateFlagsIndex, QString(), QString(), false);
        });
    step(caseLabel + 6, [&] { args[17] = searchArgument(17, QString(), QString(), false); });
    step(caseLabel + 8, [&] {
        office().executeDispatch(need(state.dispatcher, NoDispatcher), need(state.frame, NoFrame),
                                 QStringLiteral(".uno:ExecuteSearch"), QString(), 0, args);
    });
}

} // namespace tess
