// Parallel runs against the real LibreOffice: one office per worker, every
// output right.
#include "QtPrinters.h"
#include "office_bridge_fixtures.h"

#include "engine/ParallelRun.h"
#include "engine/RunInputs.h"
#include "office/uno/LibreOfficeBridge.h"

#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <mutex>

using namespace tess;
using namespace tess::test;
using tess::uno::LibreOfficeBridge;

namespace {

struct ListInputs : RunInputs {
    QStringList files;
    QString output;
    int fileCount() override { return int(files.size()); }
    QString filePath(int position) override { return files.at(position - 1); }
    QString outputFolder() override { return output; }
    int selectedTab() override { return 0; }
    QString singleFind() override { return "apple"; }
    QString singleReplace() override { return "pear"; }
    int setCount() override { return 0; }
    QString setFind(int) override { return {}; }
    QString setReplace(int) override { return {}; }
    bool matchCase() override { return false; }
};

struct Quiet : RunObserver {
    void stepFailed(int, std::exception_ptr) override {}
};

// Inputs numbered 1 to count, each with its number in every sheet, stored as
// .ods by one office.
QStringList makeInputs(const QString& folder, int count) {
    QDir().mkpath(folder);
    QStringList files;
    LibreOfficeBridge maker;
    for (int i = 1; i <= count; ++i) {
        const QString number = QString::number(i);
        const QString flat = folder + "/source.fods";
        writeFlatSpreadsheet(flat, {{"Apple " + number, "apple"}, {"pineapple " + number}});
        files << folder + QStringLiteral("/file%1.ods").arg(i, 2, 10, QLatin1Char('0'));
        processFile(maker, flat, files.last());
        QFile::remove(flat);
    }
    return files;
}

bool processRuns(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

TEST(ParallelOffices, TwoWorkersEachWithItsOwnOfficeProcessEveryFileRight) {
    QTemporaryDir root;
    ListInputs inputs;
    inputs.files = makeInputs(root.filePath("in"), 20);
    inputs.output = root.filePath("out");
    QDir().mkpath(inputs.output);
    Quiet quiet;

    std::mutex mutex;
    QSet<qint64> officePids;
    ParallelRun run(
        2, [] { return std::make_shared<LibreOfficeBridge>(); }, inputs, quiet);
    run.setAfterFile([&](OfficeBridge& office, FileOutcome& outcome) {
        outcome.officeProcessId = static_cast<LibreOfficeBridge&>(office).officeProcessId();
        const std::lock_guard lock(mutex);
        officePids.insert(outcome.officeProcessId);
    });
    const QList<FileOutcome> outcomes = run.run();

    ASSERT_EQ(outcomes.size(), 20);
    QSet<int> workers;
    for (int i = 0; i < 20; ++i) {
        const FileOutcome& outcome = outcomes[i];
        const QString number = QString::number(i + 1);
        EXPECT_TRUE(outcome.ok()) << outcome.failureReason().toStdString();
        EXPECT_EQ(outcome.outputPath,
                  inputs.output +
                      QStringLiteral("/file%1.ods").arg(i + 1, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(sheetTexts(outcome.outputPath),
                  (QList<QStringList>{{"pear " + number, "pear"}, {"pinepear " + number}}))
            << outcome.outputPath.toStdString();
        workers.insert(outcome.worker);
    }
    EXPECT_EQ(workers, (QSet<int>{1, 2}));
    // Two offices (more only if one died and was replaced), all ended with the run.
    EXPECT_GE(officePids.size(), 2);
    for (const qint64 pid : officePids)
        EXPECT_FALSE(processRuns(pid)) << pid;
    EXPECT_EQ(QDir(inputs.output).entryList(QDir::Files | QDir::Hidden).size(), 20);
}
