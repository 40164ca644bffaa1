// The LibreOffice bridge when its office dies, hangs or has grown: the office
// is replaced, and only ever the bridge's own office is ended.
#include "ProcessProbe.h"
#include "office_bridge_fixtures.h"

#include "office/uno/LibreOfficeBridge.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace tess;
using namespace tess::test;
using tess::uno::LibreOfficeBridge;

namespace {

const QList<QStringList> sheets{{"red", "Red"}, {"red car"}};
const QList<QStringList> replaced{{"blue", "blue"}, {"blue car"}};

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
    try {
        office->storeToURL(document, fileUrl(output("third")), calc8Store());
        ADD_FAILURE() << "the store went through a killed office";
    } catch (const OfficeDied& died) {
        EXPECT_EQ(died.cause(), OfficeDied::Cause::Died);
    }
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
        // Unlike a death: a file whose load hangs is not loaded again.
        EXPECT_EQ(died.cause(), OfficeDied::Cause::Deadline);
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

namespace {

// Meddles with every office this test process starts, as soon as it appears
// (long before it accepts a connection): sends it a signal, at most `times`
// times in all.
class OfficeStartMeddler {
public:
    OfficeStartMeddler(int signal, int times) : signal_(signal), left_(times) {
        thread_ = std::thread([this] {
            QList<qint64> seen;
            while (!stop_ && left_ > 0) {
                for (const qint64 pid : childrenNamed(::getpid(), "soffice.bin")) {
                    if (seen.contains(pid) || left_ <= 0)
                        continue;
                    seen << pid;
                    if (::kill(pid_t(pid), signal_) == 0) {
                        --left_;
                        hit_ << pid;
                    }
                }
                QThread::msleep(2);
            }
        });
    }
    ~OfficeStartMeddler() { hit(); }
    // The offices signalled; read once the meddler is done.
    QList<qint64> hit() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return hit_;
    }

private:
    int signal_;
    std::atomic<int> left_;
    std::atomic<bool> stop_{false};
    QList<qint64> hit_;
    std::thread thread_;
};

} // namespace

TEST_F(OfficeBridgeRecovery, AnOfficeThatDiesOrHangsWhileStartingIsReplacedByAFreshOne) {
    struct Case {
        const char* what;
        int signal;
    };
    for (const Case& c : {Case{"killed", SIGKILL}, Case{"stopped", SIGSTOP}}) {
        SCOPED_TRACE(c.what);
        uno::OfficeOptions options;
        // For each start: a healthy start under a busy test run must make
        // it; the stopped one waits it out once.
        options.startDeadline = std::chrono::seconds(15);
        LibreOfficeBridge office(options);
        const QString firstProfile = office.officeProfilePath();
        OfficeStartMeddler meddler(c.signal, 1);

        processFile(office, input, output(c.what), "red", "blue");

        const QList<qint64> hit = meddler.hit();
        ASSERT_EQ(hit.size(), 1);
        EXPECT_TRUE(hasEnded(hit[0])); // a stopped office is killed at the deadline
        EXPECT_EQ(sheetTexts(output(c.what)), replaced);
        EXPECT_EQ(office.failedOfficeStarts(), 1);
        EXPECT_EQ(office.officeStarts(), 1);
        // The second start had a profile of its own; the first one is gone.
        EXPECT_NE(office.officeProfilePath(), firstProfile);
        EXPECT_FALSE(QFileInfo::exists(firstProfile));
    }
}

TEST_F(OfficeBridgeRecovery, ThreeFailedStartsInARowGiveUpWithTheLastReason) {
    LibreOfficeBridge office;
    {
        OfficeStartMeddler meddler(SIGKILL, 1000);
        EXPECT_EQ(failureOf([&] { office.serviceManager(); }),
                  "LibreOffice could not be started (3 attempts in a row failed). The last one: "
                  "LibreOffice ended while starting (exit code -1).");
        EXPECT_EQ(office.failedOfficeStarts(), 3);
        EXPECT_EQ(office.officeProcessId(), 0);
        for (const qint64 pid : meddler.hit())
            EXPECT_TRUE(hasEnded(pid));
    }
    // Only the profile of the next start is left; the failed ones are gone.
    const QStringList profiles = QDir::temp().entryList(
        {QStringLiteral("tessaline-office-%1_*").arg(::getpid())}, QDir::Dirs);
    EXPECT_EQ(profiles, QStringList{QFileInfo(office.officeProfilePath()).fileName()});

    // Later calls try again.
    processFile(office, input, output("later"), "red", "blue");
    EXPECT_EQ(sheetTexts(output("later")), replaced);
}

TEST_F(OfficeBridgeRecovery, AnInterruptEndsTheCallUnderWayAndRefusesEveryLaterOne) {
    LibreOfficeBridge office;
    const OfficeRef desktop =
        office.createInstance(office.serviceManager(), "com.sun.star.frame.Desktop");
    const OfficeRef document =
        office.loadComponentFromURL(desktop, fileUrl(input), "_blank", 0, hiddenLoad());
    const qint64 pid = office.officeProcessId();
    const QString profile = office.officeProfilePath();
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0); // the store would wait for its deadline
    std::thread interrupter([&] {
        QThread::msleep(300);
        office.interrupt();
    });
    QElapsedTimer timer;
    timer.start();
    const QString interrupted =
        "The work with LibreOffice was interrupted; it is not started again.";

    EXPECT_EQ(failureOf([&] { office.storeToURL(document, fileUrl(output("x")), calc8Store()); }),
              interrupted);
    interrupter.join();

    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_TRUE(endsWithin(pid, 5000));
    EXPECT_EQ(failureOf([&] { office.serviceManager(); }), interrupted);
    EXPECT_EQ(office.officeProcessId(), 0);
    EXPECT_EQ(office.officeStarts(), 1);
    EXPECT_FALSE(QFileInfo::exists(output("x")));
    EXPECT_TRUE(QFileInfo::exists(profile)); // until the bridge goes
}
