// Measures the file list's two heavy operations and prints the figures:
//  - the folder scan ("Add All Calc File(s) In Folder", answer "ods") of a
//    generated tree of 100,000 files in 10,000 folders, against
//    `find DIR -type f -name '*.ods'` on the same tree in the same run;
//  - ValidateListFiles on a 100,000-entry list with 50,000 rejected
//    entries, answered Yes (question text built, entries removed).
// Usage: bench_filelist <work folder>   (the tree is made there once)
#include "core/Dialogs.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "filelist/FileList.h"
#include "filelist/FolderFiles.h"
#include "filelist/FolderWalk.h"
#include "filelist/ListValidation.h"
#include "filelist/ListedPath.h"
#include "gui/FileListItems.h"
#include "gui/FileListView.h"
#include "gui/FolderScan.h"
#include "gui/MousePointer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

using namespace tess;

namespace {

constexpr int kTopFolders = 100;
constexpr int kSubFolders = 99; // 100 + 100 * 99 = 10,000 folders
constexpr int kFilesPerFolder = 10;

// Answers every dialog at once: the extension, the folder, Yes.
class BenchDialogs : public Dialogs {
public:
    QString folder;
    qsizetype questionLength = 0;
    void message(const QString&, const QString&, MessageIcon) override {}
    void messageWithDetails(const QString&, const QString&, const QString&) override {}
    bool question(const QString& text, const QString&, bool) override {
        questionLength = text.size();
        return true;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override {
        return QStringLiteral("ods");
    }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&) override { return {}; }
    QString browseForFolder(QObject*, const QString&, const QString&) override { return folder; }
    void openUrl(const QString&) override {}
};

void touch(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        std::exit(1);
    }
}

void fillFolder(const QString& folder) {
    QDir().mkpath(folder);
    for (int f = 0; f < kFilesPerFolder; ++f)
        touch(folder + QStringLiteral("/book%1.ods").arg(f));
}

QString makeTree(const QString& work) {
    const QString root = work + QStringLiteral("/tree");
    const QString done = work + QStringLiteral("/tree.done");
    if (QFile::exists(done))
        return root;
    QDir(root).removeRecursively();
    for (int t = 0; t < kTopFolders; ++t) {
        const QString top = root + QStringLiteral("/top%1").arg(t);
        fillFolder(top);
        for (int s = 0; s < kSubFolders; ++s)
            fillFolder(top + QStringLiteral("/sub%1").arg(s));
    }
    touch(done);
    return root;
}

// Wall-clock time and processor time (user + system) of one measurement.
// On a machine shared with other work the processor times compare fairer.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// The best of a few runs, wall and processor time taken separately.
Timing bestOf(int runs, const std::function<Timing()>& once) {
    Timing best{1e30, 1e30};
    for (int i = 0; i < runs; ++i) {
        const Timing t = once();
        best.wall = std::min(best.wall, t.wall);
        best.cpu = std::min(best.cpu, t.cpu);
    }
    return best;
}

Timing timeFind(const QString& root) {
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    const double cpuBefore = childrenCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f"),
                                        QStringLiteral("-name"), QStringLiteral("*.ods")});
    find.waitForFinished(-1);
    return {timer.nsecsElapsed() / 1e9, childrenCpuSeconds() - cpuBefore};
}

struct ScanResult {
    Timing timing;
    int listed = 0;
};

ScanResult timeScan(const QString& root, SettingsStore& settings) {
    FileListView view;
    view.resize(520, 105);
    view.show();
    FileListItems list(&view);
    MousePointer pointer(&view);
    BenchDialogs dialogs;
    dialogs.folder = root;
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    Settings typed(settings);
    AddAllFilesInFolder({list, dialogs, typed, pointer, &view});
    const Timing timing{timer.nsecsElapsed() / 1e9, processCpuSeconds() - cpuBefore};
    return {timing, list.count()};
}

// The scan's parts one by one: walk, file listing, appending to the list.
void printScanParts(const QString& root) {
    BenchDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    QStringList folders{FolderListEntry(root)};
    GetSubDirectories2016(folders, true, dialogs);
    const double walk = timer.nsecsElapsed() / 1e9;
    timer.start();
    const QStringList paths = FilesOfFolders(folders, QStringLiteral("*.ods"));
    const double listing = timer.nsecsElapsed() / 1e9;
    FileListView view;
    view.resize(520, 105);
    view.show();
    FileListItems list(&view);
    timer.start();
    list.appendAll(paths);
    const double append = timer.nsecsElapsed() / 1e9;
    std::printf("  parts: walk %.3f s (%lld folders), file listing %.3f s, append %.3f s\n", walk,
                static_cast<long long>(folders.size()), listing, append);
}

struct ValidationResult {
    double seconds = 0;
    int left = 0;
    qsizetype questionLength = 0;
};

ValidationResult timeValidation() {
    FileListView view;
    view.resize(520, 105);
    view.show();
    FileListItems list(&view);
    QStringList paths;
    for (int i = 0; i < 100000; ++i)
        paths << QStringLiteral("/home/user/Documents/spreadsheets/folder%1/book%2.%3")
                     .arg(i / 100)
                     .arg(i)
                     .arg(i % 2 ? QStringLiteral("txt") : QStringLiteral("ods"));
    list.appendAll(paths);
    BenchDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    ValidateListFiles(list, dialogs);
    return {timer.nsecsElapsed() / 1e9, list.count(), dialogs.questionLength};
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_filelist <work folder>\n");
        return 2;
    }
    const QString work = QString::fromLocal8Bit(argv[1]);
    QElapsedTimer making;
    making.start();
    const QString root = makeTree(work);
    std::printf("tree: %d folders, %d files (.ods) under %s (ready in %.1f s)\n",
                kTopFolders * (kSubFolders + 1), kTopFolders * (kSubFolders + 1) * kFilesPerFolder,
                qPrintable(root), making.nsecsElapsed() / 1e9);

    QTemporaryDir settingsDir;
    QSettingsStore settings(settingsDir.filePath(QStringLiteral("bench.ini")));

    // find and the scan take turns, so that a busy spell of the machine
    // touches both alike; the best of each counts.
    timeFind(root); // warm the caches for both
    Timing find{1e30, 1e30}, scanTiming{1e30, 1e30};
    ScanResult scan;
    for (int round = 0; round < 7; ++round) {
        const Timing f = timeFind(root);
        scan = timeScan(root, settings);
        find = {std::min(find.wall, f.wall), std::min(find.cpu, f.cpu)};
        scanTiming = {std::min(scanTiming.wall, scan.timing.wall),
                      std::min(scanTiming.cpu, scan.timing.cpu)};
    }
    std::printf("find -type f -name '*.ods': %.3f s (processor %.3f s)\n", find.wall, find.cpu);
    std::printf("folder scan (walk, listing, append, validation): %.3f s (processor %.3f s), "
                "%d entries listed\n",
                scanTiming.wall, scanTiming.cpu, scan.listed);
    printScanParts(root);
    std::printf("scan / find: %.2fx wall clock, %.2fx processor time (aim: at most 3x)\n",
                scanTiming.wall / find.wall, scanTiming.cpu / find.cpu);

    ValidationResult validation;
    const double validationSeconds = bestOf(3, [&] {
                                         validation = timeValidation();
                                         return Timing{validation.seconds, validation.seconds};
                                     }).wall;
    std::printf("validation of 100,000 entries, 50,000 rejected, answer Yes: %.3f s "
                "(question %lld characters, %d entries left; aim: under 1 s)\n",
                validationSeconds, static_cast<long long>(validation.questionLength),
                validation.left);
    return 0;
}
