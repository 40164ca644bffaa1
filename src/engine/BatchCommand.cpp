#include "engine/BatchCommand.h"

#include "core/Dialogs.h"
#include "core/Failure.h"
#include "core/PathRoutines.h"
#include "core/Procedure.h"
#include "core/ProgramVersion.h"
#include "engine/LineEscape.h"
#include "engine/ReplacementRun.h"
#include "engine/RunInputs.h"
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
#include <cmath>

namespace tess {

namespace {

QString lineText(const QString& path) {
    return EscapeForLine(QDir::toNativeSeparators(path));
}

QString usageError(const QString& text) {
    return text + QStringLiteral(" (see --help)");
}

// The batch command's arguments as the inputs of a run.
class BatchInputs : public RunInputs {
public:
    BatchInputs(const BatchOptions& options, QStringList files, QList<FindReplaceSet> sets)
        : options_(options), files_(std::move(files)), sets_(std::move(sets)) {}

    int fileCount() override { return int(files_.size()); }
    QString filePath(int position) override { return files_.at(position - 1); }
    QString outputFolder() override { return options_.output; }
    int selectedTab() override { return options_.singlePair ? 0 : 1; }
    QString singleFind() override { return options_.find; }
    QString singleReplace() override { return options_.replace; }
    int setCount() override { return int(sets_.size()); }
    QString setFind(int index) override { return sets_.at(index).find; }
    QString setReplace(int index) override { return sets_.at(index).replace; }
    bool matchCase() override { return options_.matchCase; }
    QStringList listedFiles() override { return files_; }
    bool mayReplaceInputs() override { return options_.inPlace; }
    void processEvents() override { QCoreApplication::processEvents(); }

private:
    const BatchOptions& options_;
    QStringList files_;
    QList<FindReplaceSet> sets_;
};

// One line per file; the first failure of a file is its reason.
class BatchPrinter : public RunObserver {
public:
    BatchPrinter(const BatchEnvironment& environment) : env_(environment) {}

    void stepFailed(int, std::exception_ptr) override {}
    void fileDone(int done, int total, const FileOutcome& outcome) override {
        QTextStream& out = *env_.out;
        const QString path = lineText(outcome.path);
        if (outcome.ok())
            out << "ok      " << path << " -> " << lineText(outcome.outputPath);
        else
            out << "failed  " << path << ": "
                << EscapeForLine(outcome.failures.isEmpty() ? QStringLiteral("not written")
                                                            : outcome.failures.first().description);
        if (outcome.retried)
            out << " (processed again after the office died: " << EscapeForLine(outcome.retryReason)
                << ")";
        if (env_.officeProcessId)
            out << " [" << done << "/" << total << ", office pid " << env_.officeProcessId() << "]";
        out << Qt::endl;
    }

private:
    const BatchEnvironment& env_;
};

// Rare failures of the folder walk, told on the error stream.
class BatchDialogs : public Dialogs {
public:
    explicit BatchDialogs(QTextStream& err) : err_(err) {}

    void message(const QString& text, const QString&, MessageIcon) override {
        QString lines = text;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        err_ << "tessaline-batch: " << lines << Qt::endl;
    }
    bool question(const QString& text, const QString& title, bool) override {
        message(text, title, MessageIcon::Question);
        return false;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&) override { return {}; }
    QString browseForFolder(QObject*, const QString&, const QString&) override { return {}; }
    void openUrl(const QString&) override {}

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

QString batchUsage() {
    return QStringLiteral(
        "Usage: tessaline-batch [options] FILE|FOLDER...\n"
        "Replaces text in spreadsheets through LibreOffice and stores every file as\n"
        "OpenDocument (.ods) in the output folder. Folders are searched, subfolders\n"
        "included, for .ods, .ots, .sdc, .sxc and .stc files, as the window's folder\n"
        "scan does it: names starting with \"~\" (lock files) are left out, and every\n"
        "folder and file is taken once, in sorted order.\n"
        "\n"
        "  --find TEXT --replace TEXT  one find/replace pair\n"
        "  --sets FILE                 find/replace sets, one a line: find, separator, replace\n"
        "  --separator SEP             the separator of the sets file (default ::)\n"
        "  --match-case                match upper and lower case (default: ignore case)\n"
        "  --output FOLDER             where the .ods copies go (an existing folder)\n"
        "  --in-place                  let a copy replace its own input (an .ods file\n"
        "                              in the output folder); without it that file fails\n"
        "  --pause SECONDS             wait after loading each file (default 0)\n"
        "  --verbose                   show the office's process id on every line\n"
        "  --help                      show this text\n"
        "  --version                   show the version\n"
        "\n"
        "The input files are never written (unless --in-place is given), and a copy\n"
        "never replaces another copy of the same run or another listed file: such a\n"
        "file fails and the run goes on, as does a file argument that is missing,\n"
        "cannot be read or is empty. A set whose find text is empty is skipped.\n"
        "\n"
        "Prints one line per file (\"ok\", \"failed\" with the reason, or \"skipped\" for\n"
        "a name that cannot be read), control characters in names written as \\n, \\t\n"
        "or \\xNN, and a summary. Exit code 0 when every file went through, 1 when a\n"
        "file failed or was skipped, 2 when the run could not start (bad options, no\n"
        "output folder, no files, no office).\n");
}

QString batchVersion() {
    return versionLine(QStringLiteral("tessaline-batch")) + QLatin1Char('\n');
}

BatchOptions parseBatchArguments(const QStringList& arguments) {
    BatchOptions options;
    bool haveFind = false;
    bool haveReplace = false;
    bool haveSeparator = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw Failure(usageError(argument + QStringLiteral(" needs a value")));
            return arguments[++i];
        };
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (argument == QLatin1String("--version")) {
            options.version = true;
        } else if (argument == QLatin1String("--find")) {
            options.find = value();
            haveFind = true;
        } else if (argument == QLatin1String("--replace")) {
            options.replace = value();
            haveReplace = true;
        } else if (argument == QLatin1String("--sets")) {
            options.setsFile = value();
        } else if (argument == QLatin1String("--separator")) {
            options.separator = value();
            haveSeparator = true;
        } else if (argument == QLatin1String("--match-case")) {
            options.matchCase = true;
        } else if (argument == QLatin1String("--output")) {
            options.output = value();
        } else if (argument == QLatin1String("--pause")) {
            const QString text = value();
            bool isNumber = false;
            options.pauseSeconds = text.toDouble(&isNumber);
            if (!isNumber || !std::isfinite(options.pauseSeconds) || options.pauseSeconds < 0)
                throw Failure(usageError(QStringLiteral("--pause needs a number of seconds, "
                                                        "not \"%1\"")
                                             .arg(text)));
        } else if (argument == QLatin1String("--in-place")) {
            options.inPlace = true;
        } else if (argument == QLatin1String("--verbose")) {
            options.verbose = true;
        } else if (argument == QLatin1String("--")) {
            options.inputs << arguments.mid(i + 1);
            break;
        } else if (argument.startsWith(QLatin1String("--"))) {
            throw Failure(usageError(QStringLiteral("Unknown option %1").arg(argument)));
        } else {
            options.inputs << argument;
        }
    }
    if (options.help || options.version)
        return options;
    if (haveFind != haveReplace)
        throw Failure(usageError(QStringLiteral("--find and --replace go together")));
    options.singlePair = haveFind;
    if (options.singlePair && !options.setsFile.isEmpty())
        throw Failure(usageError(QStringLiteral("Give either --find/--replace or --sets")));
    if (!options.singlePair && options.setsFile.isEmpty())
        throw Failure(usageError(QStringLiteral("Nothing to replace: give --find and --replace, "
                                                "or --sets")));
    if (haveSeparator && options.setsFile.isEmpty())
        throw Failure(usageError(QStringLiteral("--separator belongs to --sets")));
    if (options.separator.isEmpty())
        throw Failure(usageError(QStringLiteral("The separator must not be empty")));
    if (options.output.isEmpty())
        throw Failure(usageError(QStringLiteral("--output is missing")));
    if (options.inputs.isEmpty())
        throw Failure(usageError(QStringLiteral("No files or folders given")));
    return options;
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
    QList<FindReplaceSet> sets;
    try {
        if (!FolderExists(options.output))
            throw Failure(QStringLiteral("The output folder %1 does not exist.")
                              .arg(QDir::toNativeSeparators(options.output)));
        options.output = QDir::toNativeSeparators(QFileInfo(options.output).absoluteFilePath());
        BatchDialogs dialogs(err);
        collected = collectBatchFiles(options.inputs, dialogs);
        if (collected.files.isEmpty() && collected.skippedNames.isEmpty())
            throw Failure(QStringLiteral("No spreadsheet files were found."));
        sets = readSets(options);
        if (!collected.files.isEmpty()) {
            if (!env.office)
                throw Failure(QStringLiteral("The office suite is not available: no office "
                                             "bridge was set up."));
            if (!env.office->serviceManager())
                throw Failure(QStringLiteral("The office suite could not be reached."));
        }
    } catch (...) {
        err << "tessaline-batch: " << EscapeForLine(describeException(std::current_exception()))
            << Qt::endl;
        return BatchCannotStart;
    }

    for (const QByteArray& name : std::as_const(collected.skippedNames))
        out << "skipped " << EscapeNameBytes(name) << ": " << skippedNameReason(name) << Qt::endl;

    QList<FileOutcome> outcomes;
    if (!collected.files.isEmpty()) {
        BatchInputs inputs(options, collected.files, sets);
        BatchPrinter printer(env);
        ReplacementRun run(env.office, inputs, printer);
        run.setPause(options.pauseSeconds, env.wait);
        outcomes = run.run();
    }
    for (const SkippedSet& set : skippedSetsOf(outcomes)) {
        if (set.tab == 0)
            out << "skipped --find: the find text is empty, so nothing was replaced" << Qt::endl;
        else
            out << "skipped set " << set.index + 1 << " of " << lineText(options.setsFile)
                << ": its find text is empty" << Qt::endl;
    }

    qsizetype failed = 0;
    for (const FileOutcome& outcome : outcomes)
        if (!outcome.ok())
            ++failed;
    const qsizetype skipped = collected.skippedNames.size();
    out << "Done: " << outcomes.size() << (outcomes.size() == 1 ? " file, " : " files, ")
        << outcomes.size() - failed << " ok, " << failed << " failed";
    if (skipped > 0)
        out << ", " << skipped << " skipped";
    out << "." << Qt::endl;
    return failed == 0 && skipped == 0 ? BatchAllDone : BatchSomeFailed;
}

} // namespace tess
