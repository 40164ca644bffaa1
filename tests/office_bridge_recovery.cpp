// The LibreOffice bridge when its office dies, hangs or has grown: the office
// is replaced, and only ever the bridge's own office is ended.
#include "office_bridge_fixtures.h"

#include "office/uno/LibreOfficeBridge.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <memory>
#include <unistd.h>

using namespace tess;
using namespace tess::test;
using tess::uno::LibreOfficeBridge;

namespace {

const QList<QStringList> sheets{{"red", "Red"}, {"red car"}};
const QList<QStringList> replaced{{"blue", "blue"}, {"blue car"}};

// A process that has ended, whether or not its parent has collected it yet.
bool hasEnded(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state >= 2 && state < line.size() && line[state] == 'Z';
}

bool endsWithin(qint64 pid, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!hasEnded(pid)) {
        if (timer.elapsed() > milliseconds)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// The value of a command-line argument of a running process ("--accept=").
QString argumentOf(qint64 pid, const QString& prefix) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& argument : cmdline.readAll().split('\0')) {
        const QString text = QString::fromUtf8(argument);
        if (text.startsWith(prefix))
            return text.mid(prefix.size());
    }
    return {};
}

class OfficeBridgeRecovery : public ::testing::Test {
protected:
    void SetUp() override {
        input = dir.filePath("colours.fods");
        writeFlatSpreadsheet(input, sheets);
    }
    QString output(const QString& name) const { return dir.filePath(name + ".ods"); }

    QTemporaryDir dir;
    QString input;
};

} // namespace

TEST_F(OfficeBridgeRecovery, AKilledOfficeIsReplacedAndTheBridgeEndsOnlyItsOwn) {
    auto office = std::make_unique<LibreOfficeBridge>();
    processFile(*office, input, output("first"), "red", "blue");
    const qint64 first = office->officeProcessId();
    ASSERT_GT(first, 0);
    // A write racing the office's death must fail, not end this program.
    struct sigaction brokenPipe {};
    ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &brokenPipe), 0);
    EXPECT_EQ(brokenPipe.sa_handler, SIG_IGN);

    // Killed between two files: the next file simply goes through.
    ASSERT_EQ(::kill(static_cast<pid_t>(first), SIGKILL), 0);
    ASSERT_TRUE(endsWithin(first, 5000));
    processFile(*office, input, output("second"), "red", "blue");
    EXPECT_EQ(sheetTexts(output("second")), replaced);
    EXPECT_EQ(office->officeStarts(), 2);

    // Killed in the middle of a file: the next call says the office died, an
    // object of the dead office stays dead, and the file goes through again.
    const qint64 second = office->officeProcessId();
    EXPECT_NE(second, first);
    const OfficeRef manager = office->serviceManager();
    const OfficeRef desktop = office->createInstance(manager, "com.sun.star.frame.Desktop");
    const OfficeRef document =
        office->loadComponentFromURL(desktop, fileUrl(input), "_blank", 0, hiddenLoad());
    ASSERT_EQ(::kill(static_cast<pid_t>(second), SIGKILL), 0);
    ASSERT_TRUE(endsWithin(second, 5000));
    EXPECT_THROW(office->storeToURL(document, fileUrl(output("third")), calc8Store()), OfficeDied);
    processFile(*office, input, output("third"), "red", "blue");
    EXPECT_EQ(sheetTexts(output("third")), replaced);
    EXPECT_THROW(office->close(document, true), OfficeDied);
    EXPECT_EQ(office->officeStarts(), 3);

    // Going, the bridge ends its office and leaves no profile and no pipe.
    const qint64 third = office->officeProcessId();
    const QString profile = QUrl(argumentOf(third, "-env:UserInstallation=")).toLocalFile();
    const QString accept = argumentOf(third, "--accept=");
    const QString pipe = accept.section(',', 1).section(';', 0, 0).section('=', 1);
    ASSERT_FALSE(profile.isEmpty());
    ASSERT_FALSE(pipe.isEmpty()) << accept.toStdString();
    EXPECT_TRUE(QFileInfo(profile).isDir());
    const QString pipeFile = QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipe);
    EXPECT_TRUE(QFileInfo::exists(pipeFile));
    office.reset();
    EXPECT_TRUE(hasEnded(third));
    EXPECT_FALSE(QFileInfo::exists(profile));
    EXPECT_FALSE(QFileInfo::exists(pipeFile));
}

TEST_F(OfficeBridgeRecovery, ACallPastItsDeadlineEndsTheOfficeAndTheNextCallStartsAFreshOne) {
    uno::OfficeOptions options;
    options.documentDeadline = std::chrono::milliseconds(1);
    LibreOfficeBridge office(options);
    const OfficeRef desktop =
        office.createInstance(office.serviceManager(), "com.sun.star.frame.Desktop");
    const qint64 first = office.officeProcessId();
    try {
        office.loadComponentFromURL(desktop, fileUrl(input), "_blank", 0, hiddenLoad());
        ADD_FAILURE() << "the load ended within a millisecond";
    } catch (const OfficeDied& died) {
        EXPECT_EQ(died.description(),
                  QStringLiteral("LibreOffice did not open the file %1 within 0.001 seconds and "
                                 "was stopped; it will be started afresh.")
                      .arg(input));
    }
    EXPECT_TRUE(hasEnded(first));
    EXPECT_EQ(office.officeProcessId(), 0);

    const OfficeRef fresh =
        office.createInstance(office.serviceManager(), "com.sun.star.frame.Desktop");
    EXPECT_NE(office.officeProcessId(), 0);
    EXPECT_NE(office.officeProcessId(), first);
    EXPECT_EQ(office.officeStarts(), 2);
}

TEST_F(OfficeBridgeRecovery, AGrownOfficeIsReplacedOnlyWhenNoDocumentIsOpen) {
    uno::OfficeOptions options;
    options.restartAfterDocuments = 2;
    LibreOfficeBridge office(options);
    processFile(office, input, output("one"));
    const qint64 first = office.officeProcessId();
    const OfficeRef desktop =
        office.createInstance(office.serviceManager(), "com.sun.star.frame.Desktop");
    const OfficeRef open =
        office.loadComponentFromURL(desktop, fileUrl(input), "_blank", 0, hiddenLoad());
    // Due for a restart, but a document is open.
    office.serviceManager();
    EXPECT_EQ(office.officeProcessId(), first);
    office.close(open, true);

    office.serviceManager();
    EXPECT_NE(office.officeProcessId(), first);
    EXPECT_TRUE(hasEnded(first));
    EXPECT_EQ(office.officeStarts(), 2);
    processFile(office, input, output("three"), "red", "blue");
    EXPECT_EQ(sheetTexts(output("three")), replaced);
}
