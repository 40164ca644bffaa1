#include "FakeOfficeBridge.h"
#include "TestContext.h"
#include "engine/OfficeCheck.h"
#include "gui/Form1.h"

#include <gtest/gtest.h>

using namespace tess;
using tess::test::ScriptedDialogs;
using tess::test::TestContext;
using Fault = FakeOfficeBridge::Fault;

namespace {

const QString MissingText =
    QStringLiteral("Error 214878392\r\n\r\nOpenOffice is required to run this software. It is not "
                   "installed on this computer.\r\rWoud you like to open this site now?\r\n\r\n(If "
                   "you think this error is a mistake and you have OpenOffice installed, please "
                   "email a screenshot of this error message and a screenshot of the OpenOffice "
                   "'About' window to ") +
    QStringLiteral(TESSALINE_SUPPORT_EMAIL) + QStringLiteral(")");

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
    enum class Office { None, Fails, Dies };
    for (const Office kind : {Office::None, Office::Fails, Office::Dies}) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(int(kind) * 10 + int(yes));
            TestContext t;
            ReadOnlyStore store;
            FakeOfficeBridge office;
            if (kind == Office::Fails)
                office.failCall("serviceManager", 0, Fault::Failure, "soffice was not found");
            if (kind == Office::Dies)
                office.failCall("serviceManager", 0, Fault::OfficeDied, "the office died");
            AppContext context = t.context(kind == Office::None ? nullptr : &office);
            context.settings = &store;
            t.dialogs.answerQuestion(yes);
            if (yes)
                t.dialogs.expectOpenUrl();

            EXPECT_FALSE(checkOfficeSuite(context));

            const auto& calls = t.dialogs.calls();
            ASSERT_EQ(calls.size(), yes ? 2 : 1);
            EXPECT_EQ(calls[0].kind, ScriptedDialogs::Kind::Question);
            EXPECT_EQ(calls[0].text, MissingText);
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
