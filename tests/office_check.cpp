// The start-up check of the window against the real LibreOffice bridge: an
// office configured wrongly, and an office that never answers.
#include "TestContext.h"
#include "engine/OfficeCheck.h"
#include "office/uno/LibreOfficeBridge.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::TestContext;
using tess::uno::LibreOfficeBridge;

// A folder name inside a fresh temporary directory that was never created serves as the office
// location, so no soffice.bin can be found there.
TEST(OfficeCheckWithLibreOffice, AWrongConfiguredLocationIsNamedInTheError) {
    QTemporaryDir dir;
    uno::OfficeOptions options;
    options.officeLocation = dir.filePath("nowhere");
    LibreOfficeBridge office(options);
    TestContext t;
    AppContext context = t.context(&office);
    t.dialogs.expectMessage();

    EXPECT_FALSE(checkOfficeSuite(context));

    ASSERT_EQ(t.dialogs.calls().size(), 1);
    // The expected text puts the headline, a blank line with \r\n line ends, and then the reason,
    // which quotes the configured path word for word.
    EXPECT_EQ(t.dialogs.calls()[0].text,
              "LibreOffice could not be started.\r\n\r\nLibreOffice was not found at the "
              "configured location \"" +
                  dir.filePath("nowhere") + "\": it holds no soffice.bin.");
}

TEST(OfficeCheckWithLibreOffice, AnOfficeThatNeverAnswersIsGivenUpAfterTheStartDeadline) {
    // The office's own program folder, but with a soffice.bin that starts
    // and then never answers.
    const QDir real(QStringLiteral("/usr/lib/libreoffice/program"));
    // Requires a LibreOffice installed at this system path; without it the test stops here.
    ASSERT_TRUE(real.exists("soffice.bin"));
    QTemporaryDir dir;
    // Links every other entry of the real program folder, so only soffice.bin differs from a
    // working install.
    for (const QString& name : real.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (name != QLatin1String("soffice.bin")) {
            ASSERT_TRUE(QFile::link(real.filePath(name), dir.filePath(name)));
        }
    }
    QFile hanging(dir.filePath("soffice.bin"));
    ASSERT_TRUE(hanging.open(QIODevice::WriteOnly));
    // A shell script that replaces itself with a 600-second sleep: the process starts but never
    // answers.
    hanging.write("#!/bin/sh\nexec sleep 600\n");
    hanging.close();
    // Owner-only execute permission, enough for this test's own user to start it.
    hanging.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ExeOwner);

    uno::OfficeOptions options;
    options.officeLocation = dir.path();
    options.startDeadline = std::chrono::milliseconds(1500); // for each of the three starts
    LibreOfficeBridge office(options);
    TestContext t;
    AppContext context = t.context(&office);
    t.dialogs.expectMessage();
    QElapsedTimer timer;
    timer.start();

    EXPECT_FALSE(checkOfficeSuite(context));

    // Three starts of 1.5 seconds each come to about 4.5 seconds, so 10 seconds leaves room for
    // ending the processes but not for waiting out the 600-second sleep.
    EXPECT_LT(timer.elapsed(), 10000);
    ASSERT_EQ(t.dialogs.calls().size(), 1);
    // The "1.5 seconds" in the message comes from the 1500 ms deadline set above.
    EXPECT_EQ(t.dialogs.calls()[0].text,
              "LibreOffice could not be started (3 attempts in a row failed). The last one: "
              "LibreOffice did not answer within 1.5 seconds of being started.");
    EXPECT_EQ(office.officeProcessId(), 0); // the hanging process was ended
}
