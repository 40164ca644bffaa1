#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QTextStream;

namespace tess {

class OfficeBridge;

// What tessaline-batch was asked to do.
struct BatchOptions {
    QStringList inputs; // files and folders, as given
    bool singlePair = false;
    QString find;
    QString replace;
    QString setsFile;
    QString separator = QStringLiteral("::");
    bool matchCase = false;
    QString output;
    double pauseSeconds = 0;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

// Reads the command line (without the program name). Throws tess::Failure
// with a one-line explanation when it makes no sense.
BatchOptions parseBatchArguments(const QStringList& arguments);

// The --help text.
QString batchUsage();

// The --version text.
QString batchVersion();

// The spreadsheet extensions a folder is searched for.
QStringList spreadsheetExtensions();

// The files a run covers: every file argument as it is, and every spreadsheet
// file below every folder argument (sorted by path), all made absolute.
// Throws tess::Failure for an argument that names nothing.
QStringList collectBatchFiles(const QStringList& inputs);

// What the command needs from outside: the office, where to print, and
// optionally the pause routine and the office's process id for --verbose.
struct BatchEnvironment {
    OfficeBridge* office = nullptr;
    QTextStream* out = nullptr;
    QTextStream* err = nullptr;
    std::function<void(double)> wait;
    std::function<qint64()> officeProcessId;
};

// Exit codes.
constexpr int BatchAllDone = 0;
constexpr int BatchSomeFailed = 1;
constexpr int BatchCannotStart = 2;

// Runs the command: prints one line per file and a summary; returns an exit
// code.
int runBatch(const BatchOptions& options, const BatchEnvironment& environment);

} // namespace tess
