// The installed programs at work with the real LibreOffice: this build is
// installed into a temporary prefix, and the programs there must take their
// samples, cursor and icon from the installed share/tessaline, not from the
// build tree.
#include "InstalledTree.h"
#include "QtPrinters.h"
#include "office_bridge_fixtures.h"

#include "core/Settings.h"
#include "core/SettingsStore.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <cerrno>
#include <csignal>

using namespace tess;
using namespace tess::test;

namespace {

struct InstalledProgram : ::testing::Test {
    QTemporaryDir root;
    QString prefix = root.filePath("prefix");
    QString folder = prefix + "/" + installedProgramFolder();

    void SetUp() override { installInto(prefix); }
    QString program(const QString& name) const {
        return prefix + "/" TESSALINE_INSTALL_BINDIR "/" + name;
    }
};

// The ids of the running processes whose parent is pid and whose name is name.
QList<qint64> childProcesses(qint64 pid, const QString& name) {
    QList<qint64> children;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isNumber = false;
        const qint64 child = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold spaces and parentheses.
        const QString line = QString::fromUtf8(stat.readAll());
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QStringList after = line.mid(close + 2).split(' ');
        if (open > 0 && after.size() > 1 && after[1].toLongLong() == pid &&
            line.mid(open + 1, close - open - 1) == name)
            children << child;
    }
    return children;
}

// The private profile folder an office was started with.
QString officeProfile(qint64 pid) {
    QFile file("/proc/" + QString::number(pid) + "/cmdline");
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& argument : file.readAll().split('\0'))
        if (argument.startsWith("-env:UserInstallation="))
            return QUrl(QString::fromUtf8(argument.mid(22))).toLocalFile();
    return QString();
}

bool processAlive(qint64 pid) {
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

TEST_F(InstalledProgram, BatchCommandReplacesInAnInstalledSample) {
    const QString sample = folder + "/Samples/Fruit Orders.ods";
    ASSERT_TRUE(QFileInfo::exists(sample));
    const QString out = root.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));

    const ProgramRun run = runProgram(program("tessaline-batch"),
                                      {"--find", "a", "--replace", "z", "--output", out, sample});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString stored = out + "/Fruit Orders.ods";
    // About one file in a few hundred the office dies while closing it; the
    // stored copy is then kept, and its line and the summary say so.
    QString lines = run.out;
    lines.remove(
        QRegularExpression(" \\((processed again after|stored before) the office died[^\n]*\\)|"
                           ", \\d+ (processed again after|stored before) the office died"));
    EXPECT_EQ(lines,
              "[1/1] ok      " + sample + " -> " + stored +
                  ": 18 cells changed (Orders 7, Suppliers 11)\nDone: 1 file, 1 ok, 0 failed; 18 "
                  "cells changed in 1 file.\n");

    // Every text of the sample, with each a and A (case is ignored) made z.
    const QList<QStringList> before = sheetTexts(sample);
    QList<QStringList> expected = before;
    for (QStringList& sheet : expected)
        for (QString& text : sheet)
            text.replace(QRegularExpression("[aA]"), "z");
    ASSERT_NE(expected, before) << "the sample holds no a to replace";
    EXPECT_EQ(sheetTexts(stored), expected);

    // The installed sample itself is only read.
    QFile original(TESSALINE_SOURCE_DIR "/resources/Samples/Fruit Orders.ods");
    QFile installed(sample);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), original.readAll());
}

// The window program's start-up reads the program folder in this order: the
// optional style sheet, the hand cursor (loaded when the file exists; a file
// that cannot be loaded stops the start-up with the error report, a modal
// box nobody answers here), then, on the first start, the sample record:
// the paths of the files in Samples/, written to the settings. Then it starts
// its office for the presence check and shows the window. So a sample record
// that names the installed samples, followed by the office, shows that the
// start-up found the installed folder and loaded its cursor from there.
TEST_F(InstalledProgram, WindowProgramStartsFromTheInstalledFolder) {
    ASSERT_TRUE(QFileInfo::exists(folder + "/HAND-M.CUR"));
    const QString config = root.filePath("config");
    const QString settingsFile = config + "/Varnholt.conf";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", config);
    environment.insert("HOME", root.filePath("home"));
    QDir().mkpath(root.filePath("home"));

    QProcess window;
    window.setProcessEnvironment(environment);
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window.start(program("tessaline"), {});
    ASSERT_TRUE(window.waitForStarted(10000)) << window.errorString().toStdString();

    // Wait for the sample record and for the office of the presence check,
    // the same one for two seconds (a fresh profile makes the first office
    // exit at once, and it is started again).
    QElapsedTimer timer;
    timer.start();
    qint64 office = 0;
    QElapsedTimer officeSeen;
    while (timer.elapsed() < 90000 && window.state() == QProcess::Running) {
        const QList<qint64> offices = childProcesses(window.processId(), "soffice.bin");
        const qint64 now = offices.size() == 1 ? offices.first() : 0;
        if (now != office) {
            office = now;
            officeSeen.start();
        }
        if (office && officeSeen.elapsed() >= 2000 &&
            !QSettings(settingsFile, QSettings::IniFormat).value("Tessaline/Snapshot").isNull())
            break;
        QThread::msleep(100);
    }
    const bool started = window.state() == QProcess::Running && office != 0;
    const QString profile = officeProfile(office);

    // Ended as by its session, it ends as when its window is closed: its
    // office is ended and the office's private profile removed.
    ::kill(pid_t(window.processId()), SIGTERM);
    if (!window.waitForFinished(60000)) {
        window.kill();
        window.waitForFinished();
        FAIL() << "the window program did not end on SIGTERM";
    }
    ASSERT_TRUE(started) << "the start-up did not reach the office check: "
                         << window.readAllStandardOutput().toStdString();
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 0);
    QElapsedTimer gone;
    gone.start();
    while (processAlive(office) && gone.elapsed() < 10000)
        QThread::msleep(50);
    EXPECT_FALSE(processAlive(office)) << "office " << office << " was left running";
    ASSERT_FALSE(profile.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(profile)) << profile.toStdString();

    QSettingsStore store(settingsFile);
    QStringList recorded = Settings(store).samplePaths();
    recorded.sort();
    QStringList expected;
    for (const QString& name : QDir(folder + "/Samples").entryList(QDir::Files, QDir::Name))
        expected << QFileInfo(folder).canonicalFilePath() + "/Samples/" + name;
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(recorded, expected);
}
