// How a processed copy reaches its final name: through a private store folder
// in the output folder, and never over what another program wrote there
// while the run was at the file.
#include "FakeOfficeBridge.h"
#include "core/Failure.h"
#include "core/PathRoutines.h"
#include "core/ProcessOwner.h"
#include "engine/OutputFiles.h"
#include "engine/OutputGuard.h"
#include "engine/ParallelRun.h"
#include "engine/ReplacementRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>

using namespace tess;
using Fault = FakeOfficeBridge::Fault;

namespace {

struct Recorder : RunObserver {
    QStringList failures;
    void stepFailed(const StepFailure& failure) override { failures << failure.description; }
};

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                          : QStringLiteral("<missing>");
}

// Every name in a folder, hidden ones included, sorted.
QStringList entries(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The id of a process that has ended (started and waited for here).
qint64 endedProcessId() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted(10000))
        return 0;
    const qint64 id = process.processId();
    EXPECT_TRUE(process.waitForFinished(10000));
    return id;
}

struct OutputPlace : ::testing::Test {
    QTemporaryDir root;
    QString in;
    QString out;
    FakeOfficeBridge office;
    Recorder recorder;
    ReplaceJob job = [] {
        ReplaceJob job;
        job.sets = {{"a", "z"}};
        return job;
    }();

    void SetUp() override {
        in = root.filePath("in");
        out = root.filePath("out");
        QDir().mkpath(in);
        QDir().mkpath(out);
        job.outputFolder = out;
    }
    QString addFile(const QString& name, const QString& folder = QString()) {
        const QString path = (folder.isEmpty() ? in : folder) + "/" + name;
        writeFile(path, "input " + name.toUtf8());
        job.files << path;
        return path;
    }
    QList<FileOutcome> run() {
        ReplacementRun replacement(&office, job, recorder);
        return replacement.run();
    }
    QString stored(const QString& input) const {
        return FakeOfficeBridge::storedText(FileUrl(input), {"a -> z"});
    }
};

} // namespace

// Another program writes the final name while the run is at the file (here:
// just before the document is closed, after the store).
TEST_F(OutputPlace, ACopyNeverReplacesWhatAnotherProgramWroteMeanwhile) {
    enum class Before { Nothing, OldFile };
    enum class Meanwhile { Nothing, Appears, ReplacedByAnotherFile, RewrittenInPlace };
    struct Case {
        const char* name;
        Before before;
        Meanwhile meanwhile;
        bool written;
    };
    const Case cases[] = {
        {"absent, stays absent", Before::Nothing, Meanwhile::Nothing, true},
        {"present, untouched", Before::OldFile, Meanwhile::Nothing, true},
        {"absent, then appears", Before::Nothing, Meanwhile::Appears, false},
        {"present, then replaced", Before::OldFile, Meanwhile::ReplacedByAnotherFile, false},
        {"present, then rewritten", Before::OldFile, Meanwhile::RewrittenInPlace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        FakeOfficeBridge fake;
        Recorder told;
        ReplaceJob caseJob = job;
        caseJob.outputFolder = folder.filePath("out");
        QDir().mkpath(caseJob.outputFolder);
        const QString first = in + "/first.xlsx";
        const QString second = in + "/second.xlsx";
        writeFile(first, "1");
        writeFile(second, "2");
        caseJob.files = {first, second};
        const QString target = caseJob.outputFolder + "/first.ods";
        if (c.before == Before::OldFile) {
            writeFile(target, "old");
            // A time well before now, so that a rewrite shows in the time.
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime);
        }
        int closes = 0;
        fake.beforeCall = [&](const QString& name) {
            if (name != "close" || ++closes != 1)
                return;
            switch (c.meanwhile) {
            case Meanwhile::Nothing:
                break;
            case Meanwhile::Appears:
                writeFile(target, "theirs");
                break;
            case Meanwhile::ReplacedByAnotherFile: {
                const QString theirs = caseJob.outputFolder + "/theirs.tmp";
                writeFile(theirs, "theirs");
                ASSERT_EQ(::rename(QFile::encodeName(theirs), QFile::encodeName(target)), 0);
                break;
            }
            case Meanwhile::RewrittenInPlace:
                writeFile(target, "theirs");
                break;
            }
        };
        ReplacementRun replacement(&fake, caseJob, told);
        const QList<FileOutcome> outcomes = replacement.run();

        ASSERT_EQ(outcomes.size(), 2);
        EXPECT_EQ(outcomes[0].written, c.written);
        if (c.written) {
            EXPECT_TRUE(outcomes[0].ok());
            EXPECT_EQ(readFile(target), stored(first));
            EXPECT_TRUE(told.failures.isEmpty()) << told.failures.join('\n').toStdString();
        } else {
            ASSERT_EQ(outcomes[0].failures.size(), 1);
            EXPECT_EQ(outcomes[0].failures[0].step, RunStep::MoveOver);
            EXPECT_EQ(outcomes[0].failures[0].description,
                      target + " was written by another program during this run.");
            EXPECT_EQ(told.failures,
                      QStringList{first + ": " + target +
                                  " was written by another program during this run."});
            EXPECT_EQ(readFile(target), "theirs");
        }
        // The run goes on, and leaves nothing of its own behind.
        EXPECT_TRUE(outcomes[1].ok());
        EXPECT_EQ(readFile(caseJob.outputFolder + "/second.ods"), stored(second));
        EXPECT_EQ(entries(caseJob.outputFolder), (QStringList{"first.ods", "second.ods"}));
    }
}

// Two runs started together into one folder: the files are planned when the
// run starts, so a copy the other run stored before this one took up the file
// is not lost either.
TEST_F(OutputPlace, AnOutputWrittenBeforeItsFileIsTakenUpIsKeptToo) {
    const QString first = addFile("first.xlsx");
    const QString second = addFile("second.xlsx");
    office.beforeCall = [&](const QString& name) {
        if (name == "close" && office.callsNamed("close").isEmpty())
            writeFile(out + "/second.ods", "theirs");
    };
    const QList<FileOutcome> outcomes = run();
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_TRUE(outcomes[0].ok());
    EXPECT_EQ(outcomes[1].failureReason(),
              out + "/second.ods was written by another program during this run.");
    EXPECT_EQ(readFile(out + "/first.ods"), stored(first));
    EXPECT_EQ(readFile(out + "/second.ods"), "theirs");
    EXPECT_EQ(recorder.failures,
              QStringList{second + ": " + out +
                          "/second.ods was written by another program during this run."});
}

TEST_F(OutputPlace, AnOdsInTheOutputFolderIsStillReplacedInPlace) {
    const QString ods = addFile("own.ods", out);
    const QList<FileOutcome> outcomes = run();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].ok());
    EXPECT_TRUE(outcomes[0].replacedInput);
    EXPECT_EQ(readFile(ods), stored(ods));
    EXPECT_EQ(entries(out), QStringList{"own.ods"});
}

TEST_F(OutputPlace, CopiesAreStoredInAPrivateFolderThatGoesWithTheRun) {
    const QString input = addFile("a.xlsx");
    // What the office writes beside the file it stores goes with the folder.
    QString storeFolder;
    office.beforeCall = [&](const QString& name) {
        if (name != "close")
            return;
        const auto stores = office.callsNamed("storeToURL");
        ASSERT_EQ(stores.size(), 1);
        storeFolder = QFileInfo(QUrl(stores[0].arguments[1]).toLocalFile()).path();
        writeFile(storeFolder + "/lu12345abc.tmp", "office");
    };
    const QList<FileOutcome> outcomes = run();

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].ok());
    EXPECT_EQ(QFileInfo(storeFolder).path(), out);
    EXPECT_TRUE(
        QRegularExpression("^\\.tessaline-" + ProcessOwner::current().tag() + "-[A-Za-z0-9]+$")
            .match(QFileInfo(storeFolder).fileName())
            .hasMatch())
        << storeFolder.toStdString();
    EXPECT_EQ(readFile(out + "/a.ods"), stored(input));
    EXPECT_EQ(entries(out), QStringList{"a.ods"});
}

TEST_F(OutputPlace, AFailedStoreLeavesNothingBehind) {
    addFile("a.xlsx");
    addFile("b.xlsx");
    office.failCall("storeToURL", 0, Fault::Failure, "no room for {target}", true);
    const QList<FileOutcome> outcomes = run();
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_FALSE(outcomes[0].ok());
    EXPECT_FALSE(outcomes[1].ok());
    EXPECT_EQ(entries(out), QStringList{});
}

TEST_F(OutputPlace, StoreFoldersOfEndedProgramsGoWhenTheNextRunStoresThere) {
    const qint64 ended = endedProcessId();
    ASSERT_NE(ended, 0);
    const ProcessOwner self = ProcessOwner::current();
    // The same process id with another start time: a program that ended
    // and whose id was given to this one.
    const QString reused =
        QStringLiteral(".tessaline-%1_%2-Ab12").arg(self.processId).arg(self.startTime + 1);
    const QString gone = QStringLiteral(".tessaline-%1_0-x9").arg(ended);
    const QString alive = ".tessaline-" + self.tag() + "-Live1";
    const QString notOurs = ".tessaline-notes";
    for (const QString& name : {reused, gone, alive, notOurs}) {
        QDir(out).mkpath(name + "/sub");
        writeFile(out + "/" + name + "/lu98765.tmp", "");
        writeFile(out + "/" + name + "/.~tessaline-half.ods", "");
    }
    addFile("a.xlsx");

    const QList<FileOutcome> outcomes = run();

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].ok());
    EXPECT_EQ(entries(out), (QStringList{alive, notOurs, "a.ods"}));
    EXPECT_EQ(entries(out + "/" + alive),
              (QStringList{".~tessaline-half.ods", "lu98765.tmp", "sub"}));
}

TEST_F(OutputPlace, APreviewMakesNoStoreFolderAndCleansNothing) {
    const qint64 ended = endedProcessId();
    ASSERT_NE(ended, 0);
    const QString stale = QStringLiteral(".tessaline-%1_0-x9").arg(ended);
    QDir(out).mkdir(stale);
    addFile("a.xlsx");
    job.dryRun = true;
    const QList<FileOutcome> outcomes = run();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].ok());
    EXPECT_EQ(entries(out), QStringList{stale});
}

// Several cleaners at once (workers of one run, or runs of several
// programs): each stale folder is removed whole, by exactly one of them.
TEST_F(OutputPlace, CleanersAtOnceRemoveEachStaleFolderOnce) {
    const qint64 ended = endedProcessId();
    ASSERT_NE(ended, 0);
    constexpr int folders = 40;
    for (int i = 0; i < folders; ++i) {
        const QString name = QStringLiteral(".tessaline-%1_0-f%2").arg(ended).arg(i);
        for (int j = 0; j < 20; ++j)
            QDir(out).mkpath(QStringLiteral("%1/d%2").arg(name).arg(j));
    }
    std::atomic<int> removed{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(
            QThread::create([&] { removed += RemoveStoreFoldersOfEndedPrograms(out); }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    EXPECT_EQ(removed.load(), folders);
    EXPECT_EQ(entries(out), QStringList{});
}

TEST_F(OutputPlace, AParallelRunCleansOnceAndLeavesOnlyItsCopies) {
    const qint64 ended = endedProcessId();
    ASSERT_NE(ended, 0);
    const QString stale = QStringLiteral(".tessaline-%1_0-x9").arg(ended);
    QDir(out).mkpath(stale + "/inner");
    QStringList expected;
    for (int i = 0; i < 8; ++i) {
        addFile(QStringLiteral("f%1.xlsx").arg(i));
        expected << QStringLiteral("f%1.ods").arg(i);
    }
    ParallelRun parallel(
        3, [] { return std::make_shared<FakeOfficeBridge>(); }, job, recorder);
    const QList<FileOutcome> outcomes = parallel.run();
    ASSERT_EQ(outcomes.size(), 8);
    for (const FileOutcome& outcome : outcomes)
        EXPECT_TRUE(outcome.ok()) << outcome.failureReason().toStdString();
    EXPECT_EQ(entries(out), expected);
}

TEST(TemporaryOutputMove, ANewNameIsNeverTakenFromWhatAppearedThere) {
    QTemporaryDir dir;
    const QString final = dir.filePath("a.ods");
    TemporaryOutput temporary;
    temporary.create(dir.path());
    writeFile(temporary.path(), "ours");
    const PlannedTarget planned = PlannedTarget::of(final);
    EXPECT_TRUE(planned.absent);
    writeFile(final, "theirs");
    try {
        temporary.moveOnto(final, planned);
        ADD_FAILURE() << "moved over a file that appeared";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.description(),
                  final + " was written by another program during this run.");
    }
    EXPECT_EQ(readFile(final), "theirs");
    EXPECT_TRUE(temporary.isCreated());
    temporary.discard();
    EXPECT_EQ(entries(dir.path()), QStringList{"a.ods"});
}
