// Benchmark: the window's run against tessaline-batch --jobs 1 on the same
// small files (prints figures; not a test).
//
// The window is driven as a user drives it, offscreen: the files listed,
// "apple" replaced by "pear", Start Replacing clicked, with the real office
// on the window's office thread. The pause after each load is left out (it
// is a fixed 2 seconds by design). The batch program runs on the same files
// with a report, whose per-file seconds are measured the same way as the
// window's (from a file's start to its end, office start-up excluded). The
// two take turns, round after round, so that the machine's ups and downs
// fall on both alike; each gets the median of its rounds.
//
// Usage: bench_window BATCH_PROGRAM FOLDER_OF_ODS_FILES [ROUNDS]
#include "core/AppContext.h"
#include "core/HeadlessDialogs.h"
#include "core/SettingsStore.h"
#include "core/TaskThread.h"
#include "gui/Form1.h"
#include "gui/WindowRun.h"
#include "office/uno/CreateOfficeBridge.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

using namespace tess;

namespace {

// Answers every dialog at once; messages go to the error stream.
class SilentDialogs : public HeadlessDialogs {
public:
    void message(const QString& text, const QString&, MessageIcon) override {
        std::fprintf(stderr, "message: %s\n", qUtf8Printable(text.left(200)));
    }
};

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double sum(const QList<double>& values) {
    double total = 0;
    for (const double value : values)
        total += value;
    return total;
}

// Milliseconds per file of one window run.
double windowRun(Form1& form, const QString& output, int* failed) {
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    form.findChild<QLineEdit*>("Text3")->setText(output);
    QList<double> seconds;
    QEventLoop loop;
    const auto connection = QObject::connect(
        &form.windowRun(), &WindowRun::finished, &loop,
        [&](const QList<FileOutcome>& outcomes, bool) {
            for (const FileOutcome& outcome : outcomes) {
                seconds << outcome.seconds;
                *failed += outcome.ok() ? 0 : 1;
            }
            loop.quit();
        },
        Qt::QueuedConnection);
    form.findChild<QPushButton*>("PushButton7")->click();
    loop.exec();
    QObject::disconnect(connection);
    return seconds.isEmpty() ? 0 : 1000 * sum(seconds) / seconds.size();
}

// Milliseconds per file of one batch run, from its report.
double batchRun(const QString& batch, const QStringList& files, const QString& output,
                int* failed) {
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    const QString report = output + "/../batch-report.jsonl";
    QProcess process;
    process.start(batch, QStringList{"--find", "apple", "--replace", "pear", "--output", output,
                                     "--jobs", "1", "--quiet", "--report", report} +
                             files);
    process.waitForFinished(-1);
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QList<double> seconds;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.value("type").toString() != "file")
            continue;
        seconds << record.value("seconds").toDouble();
        *failed += record.value("status").toString() == "ok" ? 0 : 1;
    }
    return seconds.isEmpty() ? 0 : 1000 * sum(seconds) / seconds.size();
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_window BATCH_PROGRAM FOLDER_OF_ODS_FILES [ROUNDS]\n");
        return 2;
    }
    const QString batch = args[1];
    const QDir folder(args[2]);
    const int rounds = args.size() > 3 ? args[3].toInt() : 3;
    QStringList files;
    for (const QString& name : folder.entryList({"*.ods"}, QDir::Files, QDir::Name))
        files << folder.filePath(name);

    QTemporaryDir work;
    SilentDialogs dialogs;
    QSettingsStore settings(work.filePath("settings.ini"));
    TaskThread officeThread;
    std::unique_ptr<OfficeBridge> office;
    officeThread.call([&] { office = createOfficeBridge(); });
    AppContext context;
    context.dialogs = &dialogs;
    context.settings = &settings;
    context.office = office.get();
    context.officeThread = &officeThread;
    context.programFolder = work.path();
    context.desktopFolder = [&] { return work.path() + "/"; };
    context.drawOneToHundred = [] { return 50; };
    context.waitSeconds = [](double) {}; // the fixed pause is left out
    QList<double> windowMs, batchMs;
    int windowFailed = 0, batchFailed = 0;
    {
        Form1 form(context);
        if (!form.formLoad()) {
            std::fprintf(stderr, "the office could not be started\n");
            return 1;
        }
        for (const QString& file : files)
            form.fileList().append(file);
        form.findChild<QPlainTextEdit*>("Text1")->setPlainText("apple");
        form.findChild<QPlainTextEdit*>("Text2")->setPlainText("pear");
        for (int round = 0; round < rounds; ++round) {
            windowMs << windowRun(form, work.filePath("window"), &windowFailed);
            batchMs << batchRun(batch, files, work.filePath("batch"), &batchFailed);
        }
    }
    officeThread.call([&] { office.reset(); });

    QTextStream out(stdout);
    out << "files: " << files.size() << ", rounds: " << rounds << "\n";
    out << "window, ms per file (less the pause): " << QString::number(median(windowMs), 'f', 1)
        << "  rounds: ";
    for (const double ms : windowMs)
        out << QString::number(ms, 'f', 1) << ' ';
    out << "  failed: " << windowFailed << "\n";
    out << "batch --jobs 1, ms per file:          " << QString::number(median(batchMs), 'f', 1)
        << "  rounds: ";
    for (const double ms : batchMs)
        out << QString::number(ms, 'f', 1) << ' ';
    out << "  failed: " << batchFailed << "\n";
    const double ratio = median(batchMs) > 0 ? median(windowMs) / median(batchMs) : 0;
    out << "window / batch: " << QString::number(ratio, 'f', 3)
        << (ratio <= 1.10 ? "  (within 10%)" : "  (MORE than 10% slower)") << "\n";
    return 0;
}
