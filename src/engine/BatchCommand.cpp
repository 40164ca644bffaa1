#include "engine/BatchCommand.h"

#include "core/Failure.h"
#include "core/PathRoutines.h"
#include "core/Procedure.h"
#include "core/ProgramVersion.h"
#include "engine/ReplacementRun.h"
#include "engine/RunInputs.h"
#include "office/OfficeBridge.h"
#include "sets/SetsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>

namespace tess {

namespace {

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
        const QString path = QDir::toNativeSeparators(outcome.path);
        if (outcome.ok())
            out << "ok      " << path << " -> " << QDir::toNativeSeparators(outcome.outputPath);
        else
            out << "failed  " << path << ": "
                << (outcome.failures.isEmpty() ? QStringLiteral("not written")
                                               : outcome.failures.first().description);
        if (outcome.retried)
            out << " (processed again after the office died: " << outcome.retryReason << ")";
        if (env_.officeProcessId)
            out << " [" << done << "/" << total << ", office pid " << env_.officeProcessId() << "]";
        out << Qt::endl;
    }

private:
    const BatchEnvironment& env_;
};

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
        "included, for .ods, .ots, .sdc, .sxc and .stc files.\n"
        "\n"
        "  --find TEXT --replace TEXT  one find/replace pair\n"
        "  --sets FILE                 find/replace sets, one a line: find, separator, replace\n"
        "  --separator SEP             the separator of the sets file (default ::)\n"
        "  --match-case                match upper and lower case (default: ignore case)\n"
        "  --output FOLDER             where the .ods copies go (an existing folder)\n"
        "  --pause SECONDS             wait after loading each file (default 0)\n"
        "  --verbose                   show the office's process id on every line\n"
        "  --help                      show this text\n"
        "  --version                   show the version\n"
        "\n"
        "Prints one line per file and a summary. Exit code 0 when every file went\n"
        "through, 1 when some failed, 2 when the run could not start.\n");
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

QStringList collectBatchFiles(const QStringList& inputs) {
    QStringList files;
    const QStringList extensions = spreadsheetExtensions();
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        if (info.isDir()) {
            QStringList found;
            QDirIterator walk(info.absoluteFilePath(), QDir::Files | QDir::NoDotAndDotDot,
                              QDirIterator::Subdirectories);
            while (walk.hasNext()) {
                const QString path = walk.next();
                if (extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
                    found << QDir::toNativeSeparators(path);
            }
            found.sort();
            files << found;
        } else if (info.exists()) {
            files << QDir::toNativeSeparators(info.absoluteFilePath());
        } else {
            throw Failure(
                QStringLiteral("No such file or folder: %1").arg(QDir::toNativeSeparators(input)));
        }
    }
    return files;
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
    QStringList files;
    QList<FindReplaceSet> sets;
    try {
        if (!FolderExists(options.output))
            throw Failure(QStringLiteral("The output folder %1 does not exist.")
                              .arg(QDir::toNativeSeparators(options.output)));
        options.output = QDir::toNativeSeparators(QFileInfo(options.output).absoluteFilePath());
        files = collectBatchFiles(options.inputs);
        if (files.isEmpty())
            throw Failure(QStringLiteral("No spreadsheet files were found."));
        sets = readSets(options);
        if (!env.office)
            throw Failure(QStringLiteral("The office suite is not available: no office bridge "
                                         "was set up."));
        if (!env.office->serviceManager())
            throw Failure(QStringLiteral("The office suite could not be reached."));
    } catch (...) {
        err << "tessaline-batch: " << describeException(std::current_exception()) << Qt::endl;
        return BatchCannotStart;
    }

    BatchInputs inputs(options, files, sets);
    BatchPrinter printer(env);
    ReplacementRun run(env.office, inputs, printer);
    run.setPause(options.pauseSeconds, env.wait);
    const QList<FileOutcome> outcomes = run.run();

    qsizetype failed = 0;
    for (const FileOutcome& outcome : outcomes)
        if (!outcome.ok())
            ++failed;
    out << "Done: " << outcomes.size() << (outcomes.size() == 1 ? " file, " : " files, ")
        << outcomes.size() - failed << " ok, " << failed << " failed." << Qt::endl;
    return failed == 0 ? BatchAllDone : BatchSomeFailed;
}

} // namespace tess
