// What the private office leaves on disk: its temporary files live in its
// profile, and the profile and pipes of a program that was killed are removed
// by the next one, never those of a program that still runs.
#include "ProcessProbe.h"
#include "office_bridge_fixtures.h"

#include "office/uno/LibreOfficeBridge.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tess;
using namespace tess::test;
using tess::uno::LibreOfficeBridge;

namespace {

QString pipeFile(const QString& name) {
    return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(name);
}

// A profile folder and an accept pipe as a program of the given process id
// and start time leaves them.
struct Leftover {
    QString profile;
    QString pipe;

    Leftover(qint64 pid, qint64 startTime) {
        const QString tag = QStringLiteral("%1_%2").arg(pid).arg(startTime);
        profile = QDir::temp().filePath("tessaline-office-" + tag + "-Ab12Cd");
        QDir().mkpath(profile + "/user");
        QDir().mkpath(profile + "/tmp/lu1234abcd.tmp");
        QFile settings(profile + "/user/registrymodifications.xcu");
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        pipe = pipeFile("tessaline_office_" + tag + "_1_0badf00d");
        QFile socket(pipe);
        EXPECT_TRUE(socket.open(QIODevice::WriteOnly));
    }
    bool exists() const { return QFileInfo::exists(profile) || QFileInfo::exists(pipe); }
    bool complete() const { return QFileInfo::exists(profile) && QFileInfo::exists(pipe); }
    void remove() const {
        QDir(profile).removeRecursively();
        QFile::remove(pipe);
    }
};

// A process that has ended and been collected.
qint64 endedProcess() {
    QProcess done;
    done.start("true", {});
    EXPECT_TRUE(done.waitForFinished(5000));
    return done.processId() ? done.processId() : 999999;
}

} // namespace

TEST(OfficeLeftovers, TheOfficesTemporaryFilesLiveInItsProfileAndGoWithIt) {
    QTemporaryDir dir;
    const QString input = dir.filePath("in.fods");
    writeFlatSpreadsheet(input, {{"red"}});
    // A temporary folder of this test's own: whatever the office puts into
    // the temporary folder it was given, rather than into its profile, shows.
    QTemporaryDir temp;
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray previousTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    auto office = std::make_unique<LibreOfficeBridge>();
    processFile(*office, input, dir.filePath("out.ods"), "red", "blue");
    const QString profile = office->officeProfilePath();
    const qint64 pid = office->officeProcessId();
    EXPECT_EQ(argumentOf(pid, "-env:UserInstallation="),
              QString::fromUtf8(QUrl::fromLocalFile(profile).toEncoded()));
    EXPECT_EQ(QFileInfo(profile).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());

    // The office made its temporary folder (lu<pid><random>.tmp) in the
    // profile, and nothing else in the temporary folder.
    const QStringList own = QDir(profile + "/tmp").entryList({"lu*.tmp"}, QDir::Dirs);
    ASSERT_EQ(own.size(), 1);
    EXPECT_TRUE(own[0].startsWith(QStringLiteral("lu%1").arg(pid))) << own[0].toStdString();
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(profile).fileName()});

    office.reset();
    if (hadTemp)
        qputenv("TMPDIR", previousTemp);
    else
        qunsetenv("TMPDIR");
    EXPECT_FALSE(QFileInfo::exists(profile));
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(OfficeLeftovers, LeftoversOfEndedProgramsGoAtTheNextStartThoseOfRunningOnesStay) {
    const Leftover ended(endedProcess(), 12345);
    // The process id of this one is running, but it started at another time:
    // the id was given to another process since.
    const Leftover reused(::getpid(), startTimeOf(::getpid()) + 1);
    const Leftover self(::getpid(), startTimeOf(::getpid()));
    QProcess sleeper;
    sleeper.start("sleep", {"60"});
    ASSERT_TRUE(sleeper.waitForStarted());
    const Leftover running(sleeper.processId(), startTimeOf(sleeper.processId()));
    ASSERT_TRUE(ended.complete() && reused.complete() && self.complete() && running.complete());

    LibreOfficeBridge office;
    office.serviceManager();

    EXPECT_FALSE(ended.exists());
    EXPECT_FALSE(reused.exists());
    EXPECT_TRUE(self.complete());
    EXPECT_TRUE(running.complete());

    sleeper.kill();
    sleeper.waitForFinished();
    LibreOfficeBridge next;
    next.serviceManager();
    EXPECT_FALSE(running.exists());
    EXPECT_TRUE(self.complete());
    self.remove();
}

TEST(OfficeLeftovers, AKilledBatchCommandsProfileAndPipesAreRemovedByTheNextProgram) {
    const QString program = QStringLiteral(TESSALINE_PROGRAM_DIR) + "/tessaline-batch";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the tessaline-batch target first";
    QTemporaryDir dir;
    writeFlatSpreadsheet(dir.filePath("in.fods"), {{"red"}});
    QDir().mkpath(dir.filePath("out"));
    QProcess batch;
    // A long pause after the load, so that it is killed in the middle of a file.
    batch.start(program, {"--find", "red", "--replace", "blue", "--pause", "60", "--output",
                          dir.filePath("out"), dir.filePath("in.fods")});
    ASSERT_TRUE(batch.waitForStarted());
    qint64 officePid = 0;
    QElapsedTimer timer;
    timer.start();
    // Its office runs once the profile is set up (the first process ends).
    // On a busy machine the office may take a while to open its pipe.
    QString profile;
    QString pipe;
    while (timer.elapsed() < 60000) {
        const QList<qint64> offices = childrenNamed(batch.processId(), "soffice.bin");
        if (!offices.isEmpty()) {
            officePid = offices[0];
            profile = QUrl(argumentOf(officePid, "-env:UserInstallation=")).toLocalFile();
            const QString accept = argumentOf(officePid, "--accept=");
            pipe = pipeFile(accept.section(',', 1).section(';', 0, 0).section('=', 1));
            if (QFileInfo::exists(profile + "/user/registrymodifications.xcu") &&
                QFileInfo::exists(pipe) && timer.elapsed() > 3000)
                break;
        }
        QThread::msleep(50);
    }
    ASSERT_GT(officePid, 0);
    ASSERT_FALSE(profile.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(pipe)) << pipe.toStdString();

    ::kill(pid_t(batch.processId()), SIGKILL);
    ASSERT_TRUE(batch.waitForFinished(10000));
    // Its office ends with it; its profile and pipe are left behind.
    EXPECT_TRUE(endsWithin(officePid, 10000));
    EXPECT_TRUE(QFileInfo::exists(profile));
    EXPECT_TRUE(QFileInfo::exists(pipe));

    LibreOfficeBridge next;
    next.serviceManager();
    EXPECT_FALSE(QFileInfo::exists(profile));
    EXPECT_FALSE(QFileInfo::exists(pipe));
}

TEST(OfficeLeftovers, AKilledBatchCommandsStoreFolderIsRemovedByTheNextRunIntoThatFolder) {
    const QString program = QStringLiteral(TESSALINE_PROGRAM_DIR) + "/tessaline-batch";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the tessaline-batch target first";
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    for (const QString& name : QStringList{"a", "b", "c"})
        writeFlatSpreadsheet(dir.filePath(name + ".fods"), {{"red"}});
    const auto storeFolders = [&] {
        return QDir(out).entryList({".tessaline-*"}, QDir::Dirs | QDir::Hidden);
    };

    QProcess batch;
    // Each file waits after its load: the run is killed while the second
    // waits, its private store folder still there from the first.
    batch.start(program, {"--find", "red", "--replace", "blue", "--pause", "15", "--jobs", "1",
                          "--output", out, dir.filePath("a.fods"), dir.filePath("b.fods")});
    ASSERT_TRUE(batch.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 120000 && !QFileInfo::exists(out + "/a.ods"))
        QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(out + "/a.ods"));
    const QStringList left = storeFolders();
    ASSERT_EQ(left.size(), 1);
    // What a store cut short leaves: a part of a copy and the office's own file.
    for (const QString& name : QStringList{".~tessaline-cut.ods", "lu4711abc.tmp"}) {
        QFile file(out + "/" + left[0] + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ::kill(pid_t(batch.processId()), SIGKILL);
    ASSERT_TRUE(batch.waitForFinished(10000));
    EXPECT_EQ(storeFolders(), left);

    QProcess next;
    next.start(program,
               {"--find", "red", "--replace", "blue", "--output", out, dir.filePath("c.fods")});
    ASSERT_TRUE(next.waitForFinished(120000));
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"a.ods", "c.ods"}));
}

namespace {

// The processes, the office itself left out, in the process group of each office.
QList<qint64> inGroupsOf(const QList<qint64>& offices) {
    QList<qint64> members;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber || offices.contains(pid))
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 2 && offices.contains(fields[2].toLongLong()) && !hasEnded(pid))
            members << pid;
    }
    return members;
}

} // namespace

TEST(OfficeLeftovers, WhatKeptTheOfficesProcessGroupEndsWithTheOffice) {
    // Given a package, the office starts gpgconf, gpg and gpgsm, which leave
    // it (their parent is then the system's first process) but keep its
    // process group, and may take a second or two after the office has
    // ended. A process of this test that joins the group stands in for them:
    // one that would outlive the office by far.
    auto office = std::make_unique<LibreOfficeBridge>();
    office->serviceManager();
    const qint64 officePid = office->officeProcessId();
    ASSERT_GT(officePid, 0);
    const pid_t helper = ::fork();
    ASSERT_GE(helper, 0);
    if (helper == 0) {
        ::setpgid(0, pid_t(officePid));
        ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    QElapsedTimer timer;
    timer.start();
    while (!inGroupsOf({officePid}).contains(helper) && timer.elapsed() < 5000)
        QThread::msleep(10);
    ASSERT_EQ(inGroupsOf({officePid}), QList<qint64>{helper});

    office.reset();

    EXPECT_TRUE(hasEnded(officePid));
    const bool ended = hasEnded(helper);
    EXPECT_TRUE(ended);
    if (!ended)
        ::kill(helper, SIGKILL); // the test's own child
    int status = 0;
    ASSERT_EQ(::waitpid(helper, &status, 0), helper);
    EXPECT_TRUE(ended && WIFSIGNALED(status));
}
