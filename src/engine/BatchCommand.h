#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QTextStream;

namespace tess {

class Dialogs;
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
    bool inPlace = false; // a copy may replace its own input in the output folder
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

// What a batch run covers.
struct BatchFiles {
    // Every argument that is not a folder, as it is (one that names nothing
    // is a file the run reports as failed), and the spreadsheet files below
    // every folder argument, found with the folder scan's own walk and rules;
    // all made absolute, in order, each file once.
    QStringList files;
    // The entries below folder arguments left out for their names, as the
    // file system holds them (bytes).
    QList<QByteArray> skippedNames;
};
// The folder walk reports its rare failures through dialogs.
BatchFiles collectBatchFiles(const QStringList& inputs, Dialogs& dialogs);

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
