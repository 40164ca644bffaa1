#include "FakeOfficeBridge.h"
#include "PresentOffice.h"
#include "TestContext.h"
#include "core/Failure.h"
#include "engine/OfficeCheck.h"
#include "gui/Form1.h"

#include <QCursor>
#include <QGuiApplication>
#include <optional>

#include <gtest/gtest.h>

using namespace tess;
using tess::test::PresentOffice;
using tess::test::ScriptedDialogs;
using tess::test::TestContext;
using Fault = FakeOfficeBridge::Fault;

namespace {

const QString MissingText =
    QStringLiteral("Error 214878392\r\n\r\nLibreOffice is required to run this software. It is not "
                   "installed on this computer.\r\rWould you like to open this site now?\r\n\r\n"
                   "(If you think this error is a mistake and you have LibreOffice installed, "
                   "please email a screenshot of this error message and a screenshot of the "
                   "LibreOffice 'About' window to ") +
    QStringLiteral(TESSALINE_SUPPORT_EMAIL) + QStringLiteral(")");

// An office the bridge cannot find anywhere.
class NotInstalledOffice : public PresentOffice {
public:
    OfficeRef serviceManager() override {
        throw Failure("LibreOffice was not found.", ErrorNumber::OfficeNotInstalled);
    }
};

// An office that notes the pointer the user sees while it is reached.
class WatchedOffice : public PresentOffice {
public:
    bool fails = false;
    std::optional<Qt::CursorShape> pointer;
    OfficeRef serviceManager() override {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        pointer = cursor ? cursor->shape() : Qt::ArrowCursor;
        if (fails)
            throw Failure("LibreOffice did not answer within 20 seconds of being started.");
        return PresentOffice::serviceManager();
    }
};

// A store that must not be written to.
class ReadOnlyStore : public SettingsStore {
public:
    QString read(const QString&, const QString& defaultValue) override { return defaultValue; }
    void write(const QString& key, const QString&) override {
        ADD_FAILURE() << "the office check wrote the setting " << key.toStdString();
    }
};

} // namespace

TEST(OfficeCheck, PresentOfficeShowsNothingAndStaysUp) {
    TestContext t;
    FakeOfficeBridge office;
    AppContext context = t.context(&office);

    EXPECT_TRUE(checkOfficeSuite(context));

    EXPECT_TRUE(t.dialogs.calls().isEmpty());
    EXPECT_EQ(office.callNames(), QStringList{"serviceManager"});
    EXPECT_EQ(office.officeStarts(), 1);
}

TEST(OfficeCheck, MissingOfficeAsksOffersTheDownloadPageAndEndsTheProgram) {
    // Where an office was found but could not be started, the reason the
    // bridge gave follows the fixed text.
    enum class Office { None, NotInstalled, Fails, Dies };
    const std::pair<Office, QString> cases[] = {
        {Office::None, MissingText},
        {Office::NotInstalled, MissingText},
        {Office::Fails, MissingText + "\r\n\r\nLibreOffice ended while starting (exit code 1)."},
        {Office::Dies, MissingText + "\r\n\r\nthe office died"},
    };
    for (const auto& [kind, text] : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(int(kind) * 10 + int(yes));
            TestContext t;
            ReadOnlyStore store;
            FakeOfficeBridge office;
            NotInstalledOffice notInstalled;
            if (kind == Office::Fails)
                office.failCall("serviceManager", 0, Fault::Failure,
                                "LibreOffice ended while starting (exit code 1).");
            if (kind == Office::Dies)
                office.failCall("serviceManager", 0, Fault::OfficeDied, "the office died");
            OfficeBridge* bridge = &office;
            if (kind == Office::None)
                bridge = nullptr;
            if (kind == Office::NotInstalled)
                bridge = &notInstalled;
            AppContext context = t.context(bridge);
            context.settings = &store;
            t.dialogs.answerQuestion(yes);
            if (yes)
                t.dialogs.expectOpenUrl();

            EXPECT_FALSE(checkOfficeSuite(context));

            const auto& calls = t.dialogs.calls();
            ASSERT_EQ(calls.size(), yes ? 2 : 1);
            EXPECT_EQ(calls[0].kind, ScriptedDialogs::Kind::Question);
            EXPECT_EQ(calls[0].text, text);
            EXPECT_EQ(calls[0].title, applicationTitle());
            EXPECT_EQ(calls[0].icon, MessageIcon::None);
            EXPECT_TRUE(calls[0].yesIsDefault);
            if (yes) {
                EXPECT_EQ(calls[1].kind, ScriptedDialogs::Kind::Url);
                EXPECT_EQ(calls[1].text, TESSALINE_DOWNLOAD_PAGE);
            }
        }
    }
}

TEST(OfficeCheck, TheBusyPointerShowsWhileTheOfficeStartsAndNotOverTheQuestion) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        TestContext t;
        WatchedOffice office;
        office.fails = fails;
        Form1 form(t.context(&office));
        if (fails)
            t.dialogs.answerQuestion(false,
                                     [] { EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); });

        EXPECT_EQ(form.formLoad(), !fails);

        EXPECT_EQ(office.pointer, Qt::WaitCursor);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(t.dialogs.pending(), 0);
    }
}

TEST(OfficeCheck, StartUpEndsBeforeTheWindowWhenTheOfficeIsMissing) {
    TestContext t;
    FakeOfficeBridge office;
    office.failCall("serviceManager", 0);
    Form1 form(t.context(&office));
    t.dialogs.answerQuestion(false);

    EXPECT_FALSE(form.formLoad());

    EXPECT_EQ(t.dialogs.callsOf(ScriptedDialogs::Kind::Question).size(), 1);
    EXPECT_FALSE(form.isVisible());
}
