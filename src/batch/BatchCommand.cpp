#include "batch/BatchCommand.h"

#include "batch/BatchReporter.h"
#include "batch/FileListSource.h"
#include "batch/LineEscape.h"
#include "batch/ProgressLine.h"
#include "batch/RunReport.h"
#include "core/Failure.h"
#include "core/HeadlessDialogs.h"
#include "core/PathRoutines.h"
#include "core/Procedure.h"
#include "core/TerminationSignals.h"
#include "engine/OutputGuard.h"
#include "engine/ParallelRun.h"
#include "engine/ReplacementRun.h"
#include "engine/RunSummary.h"
#include "filelist/FolderFiles.h"
#include "filelist/FolderWalk.h"
#include "filelist/ListedPath.h"
#include "filelist/WalkControl.h"
#include "office/OfficeBridge.h"
#include "sets/SetsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <cmath>

namespace tess {

namespace {

QString lineText(const QString& path) {
    return EscapeForLine(QDir::toNativeSeparators(path));
}

// How the batch replaces, first and after the office died: through the
// document's own replace-all. The office does not crash under it where it
// does under the dispatch (large sheets, a busy machine), it is as fast, and
// it tells what it changed.
constexpr ReplaceRoute BatchRoute = ReplaceRoute::Document;

int interruption(const std::atomic<int>* interruptedBy) {
    return interruptedBy ? interruptedBy->load() : 0;
}

int interruptedBeforeAnyFile(QTextStream& out, int signal) {
    out << "Interrupted by " << TerminationSignals::name(signal)
        << " before any file was processed." << Qt::endl;
    return BatchInterruptedBase + signal;
}

// The job the batch command's arguments describe. `listed`: every file of
// the list, of all parts of a shared run.
ReplaceJob batchJob(const BatchOptions& options, QStringList files, QStringList listed,
                    QList<FindReplaceSet> sets) {
    ReplaceJob job;
    job.files = std::move(files);
    job.listedFiles = std::move(listed);
    if (options.singlePair) {
        job.source = SetsSource::SinglePair;
        job.sets = {{options.find, options.replace}};
    } else {
        job.source = SetsSource::SetsList;
        job.sets = std::move(sets);
    }
    job.matchCase = options.matchCase;
    job.search.regularExpression = options.regularExpression;
    job.search.entireCells = options.entireCells;
    job.search.textConstantsOnly = options.keepFormulas;
    job.outputFolder = options.output;
    job.dryRun = options.dryRun;
    job.keepFormats = options.keepFormat;
    job.mayReplaceInputs = options.inPlace;
    job.firstRoute = BatchRoute;
    job.retryRoute = BatchRoute;
    job.pauseSeconds = options.pauseSeconds;
    return job;
}

// Rare failures of the folder walk, told on the error stream.
class BatchDialogs : public HeadlessDialogs {
public:
    explicit BatchDialogs(QTextStream& err) : err_(err) {}

    void message(const QString& text, const QString&, MessageIcon) override {
        QString lines = text;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        err_ << "tessaline-batch: " << lines << Qt::endl;
    }

private:
    QTextStream& err_;
};

QString skippedNameReason(const QByteArray& path) {
    const bool folder = path.endsWith('/');
    const QString decoded = QString::fromUtf8(path);
    if (decoded.contains(QChar::ReplacementCharacter) && decoded.toUtf8() != path)
        return folder ? QStringLiteral("the folder's name is not valid UTF-8, so it was not "
                                       "searched")
                      : QStringLiteral("the name is not valid UTF-8");
    return QStringLiteral("the folder's name holds a control character or \"?\", so it was not "
                          "searched");
}

QList<FindReplaceSet> readSets(const BatchOptions& options) {
    if (options.singlePair)
        return {};
    if (!QFileInfo(options.setsFile).isFile())
        throw Failure(QStringLiteral("The sets file %1 does not exist.")
                          .arg(QDir::toNativeSeparators(options.setsFile)));
    return ParseSetLines(ReadTextFile(options.setsFile), options.separator);
}

} // namespace

QStringList spreadsheetExtensions() {
    return {QStringLiteral("ods"), QStringLiteral("ots"), QStringLiteral("sdc"),
            QStringLiteral("sxc"), QStringLiteral("stc")};
}

BatchFiles collectBatchFiles(const QStringList& inputs, Dialogs& dialogs) {
    BatchFiles collected;
    QSet<QString> taken;
    auto take = [&](const QString& path) {
        const QString native = QDir::toNativeSeparators(path);
        if (!taken.contains(native)) {
            taken.insert(native);
            collected.files << native;
        }
    };
    QStringList patterns;
    for (const QString& extension : spreadsheetExtensions())
        patterns << QStringLiteral("*.") + extension;
    WalkControl control;
    control.skippedNames = &collected.skippedNames;
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        if (info.isDir() && info.isReadable()) {
            QStringList folders{FolderListEntry(QDir::toNativeSeparators(info.absoluteFilePath()))};
            GetSubDirectories2016(folders, true, dialogs, control);
            for (const QString& path : FilesOfFolders(folders, patterns, control))
                take(path);
        } else {
            // Anything else is a file of the run, which tells what is wrong
            // with it (missing, a broken link, unreadable, empty, ...).
            take(info.absoluteFilePath());
        }
    }
    return collected;
}

int batchJobs(const BatchOptions& options, const BatchEnvironment& env, qsizetype files) {
    if (!env.newOffice)
        return 1;
    const int wanted = options.jobs > 0 ? options.jobs : std::clamp(env.cores, 1, MaxDefaultJobs);
    return int(std::clamp<qsizetype>(files, 1, wanted));
}

namespace {

// What the run covers: the arguments and the --files-from list, folders
// walked; with --shard, this run's shard of all of them, sorted (`all` gets
// them all). Names that cannot be read are told by the first shard only, so
// that the shards together tell each once.
BatchFiles batchFiles(const BatchOptions& options, Dialogs& dialogs, QStringList& all) {
    QStringList inputs = options.inputs;
    QList<QByteArray> undecodable;
    if (!options.filesFrom.isEmpty()) {
        const FileList list =
            splitFileList(readFileListSource(options.filesFrom), options.nullSeparated);
        inputs << list.paths;
        undecodable = list.undecodable;
    }
    BatchFiles collected = collectBatchFiles(inputs, dialogs);
    collected.skippedNames = undecodable + collected.skippedNames;
    all = collected.files;
    if (!options.shard.isWhole()) {
        if (collected.files.isEmpty() && collected.skippedNames.isEmpty())
            throw Failure(QStringLiteral("No spreadsheet files were found."));
        all = sortedForShards(collected.files);
        collected.files = filesOfShard(all, options.shard);
        if (options.shard.index != 1)
            collected.skippedNames.clear();
    }
    return collected;
}

} // namespace

int runBatch(const BatchOptions& givenOptions, const BatchEnvironment& env) {
    QTextStream& out = *env.out;
    QTextStream& err = *env.err;
    if (givenOptions.help) {
        out << batchUsage() << Qt::flush;
        return BatchAllDone;
    }
    if (givenOptions.version) {
        out << batchVersion() << Qt::flush;
        return BatchAllDone;
    }
    BatchOptions options = givenOptions;
    BatchFiles collected;
    QStringList allFiles; // of every shard
    QList<FindReplaceSet> sets;
    std::unique_ptr<RunReport> report;
    int jobs = 1;
    try {
        // A dry run stores nothing and needs no output folder.
        if (!options.dryRun) {
            if (!FolderExists(options.output))
                throw Failure(QStringLiteral("The output folder %1 does not exist.")
                                  .arg(QDir::toNativeSeparators(options.output)));
            options.output = QDir::toNativeSeparators(QFileInfo(options.output).absoluteFilePath());
        }
        BatchDialogs dialogs(err);
        collected = batchFiles(options, dialogs, allFiles);
        if (collected.files.isEmpty() && collected.skippedNames.isEmpty() &&
            options.shard.isWhole())
            throw Failure(QStringLiteral("No spreadsheet files were found."));
        sets = readSets(options);
        jobs = batchJobs(options, env, collected.files.size());
        // A parallel run's workers each reach their own office before their
        // first file; one office is reached here.
        if (!collected.files.isEmpty() && jobs == 1) {
            if (!env.office)
                throw Failure(QStringLiteral("The office suite is not available: no office "
                                             "bridge was set up."));
            if (!env.office->serviceManager())
                throw Failure(QStringLiteral("The office suite could not be reached."));
        }
        if (!options.reportFile.isEmpty())
            report = std::make_unique<RunReport>(options.reportFile);
    } catch (...) {
        if (const int signal = interruption(env.interruptedBy))
            return interruptedBeforeAnyFile(out, signal);
        err << "tessaline-batch: " << EscapeForLine(describeException(std::current_exception()))
            << Qt::endl;
        return BatchCannotStart;
    }

    ProgressDisplay progress(env.progress, !options.quiet);
    for (const QByteArray& name : std::as_const(collected.skippedNames)) {
        out << "skipped " << EscapeNameBytes(name) << ": " << skippedNameReason(name) << Qt::endl;
        if (report)
            report->skipped(EscapeNameBytes(name), skippedNameReason(name));
    }

    BatchReporter::Settings settings;
    settings.out = &out;
    settings.quiet = options.quiet;
    settings.progress = &progress;
    settings.report = report.get();
    settings.stopRequested = [&env] { return interruption(env.interruptedBy) != 0; };
    if (options.verbose && env.officeProcessId && env.office)
        settings.officeProcessId = [&env] { return env.officeProcessId(*env.office); };
    BatchReporter reporter(settings);

    // In slices, so that an interruption cuts the pause short too.
    const auto pause = [&env](double seconds) {
        if (!env.wait)
            return;
        constexpr double slice = 0.1;
        for (double left = seconds; left > 1e-9 && !interruption(env.interruptedBy); left -= slice)
            env.wait(std::min(left, slice));
    };
    QList<FileOutcome> outcomes;
    if (!collected.files.isEmpty()) {
        ReplaceJob job = batchJob(options, collected.files, allFiles, sets);
        const auto guard = std::make_shared<OutputGuard>(options.inPlace);
        if (!options.dryRun)
            reserveOutputsOfOtherShards(*guard, allFiles, options.shard, options.output,
                                        options.inPlace, options.keepFormat);
        if (jobs == 1) {
            ReplacementRun run(env.office, std::move(job), reporter);
            run.shareOutputGuard(guard);
            run.setWait(pause);
            outcomes = run.run();
        } else {
            ParallelRun run(jobs, env.newOffice, std::move(job), reporter);
            run.shareOutputGuard(guard);
            run.setWait(pause);
            if (options.verbose && env.officeProcessId)
                run.setAfterFile([&env](OfficeBridge& office, FileOutcome& outcome) {
                    outcome.officeProcessId = env.officeProcessId(office);
                });
            try {
                outcomes = run.run();
            } catch (const Failure& failure) {
                progress.clear();
                if (const int signal = interruption(env.interruptedBy))
                    return interruptedBeforeAnyFile(out, signal);
                err << "tessaline-batch: " << EscapeForLine(failure.description()) << Qt::endl;
                return BatchCannotStart;
            }
        }
    }
    progress.clear();
    for (const SkippedSet& set : skippedSetsOf(outcomes)) {
        if (set.tab == 0)
            out << "skipped --find: the find text is empty, so nothing was replaced" << Qt::endl;
        else
            out << "skipped set " << set.index + 1 << " of " << lineText(options.setsFile)
                << ": its find text is empty" << Qt::endl;
    }

    const qsizetype skipped = collected.skippedNames.size();
    const int signal = interruption(env.interruptedBy);
    bool failed = !reporter.finish(outcomes, skipped, err,
                                   signal ? TerminationSignals::name(signal) : QString(),
                                   collected.files.size()) ||
                  skipped > 0;
    if (signal)
        return BatchInterruptedBase + signal;
    bool warned = false;
    for (const FileOutcome& outcome : outcomes) {
        failed |= !outcome.ok();
        warned |= outcome.hasWarnings();
    }
    if (failed)
        return BatchSomeFailed;
    return warned ? BatchWarnings : BatchAllDone;
}

} // namespace tess
