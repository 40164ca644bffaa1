/*
 * Tests the reversible text scrambling and the sample-files feature of the main window.
 * ScrambleText adds a repeating key to each UTF-8 byte and keeps every result within codes 1 to
 * 255; UnscrambleText reverses it, and the settings file must keep every such code. The Samples
 * fixture writes files under the program folder and restarts Form1, which takes a scrambled
 * "Snapshot" record of them. Pressing PushButton4 then asks whether to open the folder, lists only
 * recorded samples that still exist, and sets Text1 and Text2 to a and z.
 */
#include "Controls.h"
#include "FakeOfficeBridge.h"
#include "PresentOffice.h"
#include "QtPrinters.h"
#include "RunWait.h"
#include "TestContext.h"
#include "core/ErrorReport.h"
#include "core/ScrambleText.h"
#include "filelist/FileList.h"
#include "gui/Form1.h"
#include "gui/SampleFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::control;
using tess::test::PresentOffice;
using tess::test::ScriptedDialogs;
using tess::test::TestContext;

TEST(ScrambleText, ShiftsEveryUtf8ByteByTheRepeatingKey) {
    const struct {
        QString text, scrambled;
    } cases[] = {
        {"", ""},
        {"a", u"\u00D2"_qs}, // 97 + 113 ('q')
        // The key repeats after its eighth letter: q u i l l m o r q.
        {"~~~~~~~~~", u"\u00EF\u00F3\u00E7\u00EA\u00EA\u00EB\u00ED\u00F0\u00EF"_qs},
        // e acute is the bytes C3 A9: 195 + 113 and 169 + 117, less 255.
        {u"\u00E9"_qs, u"5\u001F"_qs},
    };
    // Each case runs both ways, so unscrambling is checked as the exact inverse.
    for (const auto& c : cases) {
        EXPECT_EQ(ScrambleText(c.text, "quillmor"), c.scrambled) << c.text.toStdString();
        EXPECT_EQ(UnscrambleText(c.scrambled, "quillmor"), c.text) << c.text.toStdString();
    }
}

TEST(ScrambleText, PathsComeBackExactlyAndAsciiKeepsItsLength) {
    const QString ascii = "C:\\Prog\\Samples\\Book.ods|/opt/Tessaline/Samples/Fruit Orders.ods";
    const QString scrambled = ScrambleText(ascii, "quillmor");
    // ASCII text has one byte per character, so the scrambled text keeps its length.
    EXPECT_EQ(scrambled.size(), ascii.size());
    EXPECT_NE(scrambled, ascii);
    EXPECT_EQ(UnscrambleText(scrambled, "quillmor"), ascii);

    for (const QString& path :
         {u"/home/\u00C5sa/\u041F\u0440\u043E\u0433\u0430/Samples/\u8868.ods"_qs,
          u"/tmp/\u20AC \U0001F600/Samples/x.ods"_qs}) {
        const QString text = ScrambleText(path, "quillmor");
        // Non-ASCII paths may grow, but every scrambled character stays within 1 to 255, and the
        // round trip must still be exact.
        for (const QChar c : text)
            EXPECT_TRUE(c.unicode() >= 1 && c.unicode() <= 255) << path.toStdString();
        EXPECT_EQ(UnscrambleText(text, "quillmor"), path);
    }
}

// All 255 codes plus characters that ini files treat specially are written, the settings are
// reopened, and the text must read back unchanged.
TEST(ScrambleText, EveryScrambledCodeSurvivesTheSettingsFile) {
    TestContext t;
    QString codes;
    for (int code = 1; code <= 255; ++code)
        codes.append(QChar(code));
    codes += "\\x41=;#[\"@"; // characters the ini format treats specially, then more text
    t.settings->write("Snapshot", codes);
    // Reopening makes the read come from the file, not from a value kept in memory.
    t.reopenSettings();
    EXPECT_EQ(t.settings->read("Snapshot", "<absent>"), codes);
}

namespace {

// The exact question text, checked on each call.
const QString kOpenFolderQuestion =
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?";

// Each test gets its own context, a present office and a form that start() rebuilds.
struct Samples : ::testing::Test {
    TestContext t;
    PresentOffice office;
    std::unique_ptr<Form1> form;

    QString samples() { return t.programFolder + "/Samples"; }
    void addSample(const QString& name) {
        QDir().mkpath(samples());
        QFile file(samples() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("sample");
    }
    // A program start: the sample record is taken when "Snapshot" is empty.
    void start() {
        // The old form is destroyed first, so the new one is built against freshly reopened
        // settings.
        form.reset();
        t.reopenSettings();
        form = std::make_unique<Form1>(t.context(&office));
        // formLoad takes the record when it is missing; a false result fails the start.
        ASSERT_TRUE(form->formLoad());
    }
    QStringList listed() { return form->fileList().paths(); }
    QString snapshot() {
        // A separate store on the settings file, so the check sees what reached the disk.
        QSettingsStore store(t.settingsFile);
        return store.read("Snapshot", "<absent>");
    }
};

} // namespace

TEST_F(Samples, FirstStartRecordsTheSamplesAndTheButtonListsEachOnce) {
    addSample("One.ods");
    addSample("Two.ods");
    start();
    const QStringList expected = {samples() + "/One.ods", samples() + "/Two.ods"};
    // The record holds the paths joined by |. Sorting makes the check independent of the order in
    // which the folder was listed.
    QStringList recorded = UnscrambleText(snapshot(), "quillmor").split('|');
    recorded.sort();
    EXPECT_EQ(recorded, expected);

    // Files added later are never offered; the record is not taken again.
    addSample("Three.ods");
    // A second start with Three.ods present must keep the first record.
    start();
    // Text1 and Check4 are changed first, to show that the button resets the texts but leaves the
    // check box alone.
    control<QPlainTextEdit>(*form, "Text1")->setPlainText("old find");
    control<QCheckBox>(*form, "Check4")->setChecked(true);
    for (int press = 0; press < 2; ++press) {
        // Each press answers No, so no folder is opened.
        t.dialogs.answerQuestion(false);
        control<QPushButton>(*form, "PushButton4")->click();
        QStringList paths = listed();
        paths.sort();
        EXPECT_EQ(paths, expected) << "press " << press;
    }
    ASSERT_EQ(t.dialogs.calls().size(), 2); // the question comes every time
    for (const auto& call : t.dialogs.calls()) {
        EXPECT_EQ(call.kind, ScriptedDialogs::Kind::Question);
        EXPECT_EQ(call.text, kOpenFolderQuestion);
        EXPECT_EQ(call.title, applicationTitle());
        EXPECT_TRUE(call.yesIsDefault);
    }
    // The button sets the find text to a and the replace text to z.
    EXPECT_EQ(control<QPlainTextEdit>(*form, "Text1")->toPlainText(), "a");
    EXPECT_EQ(control<QPlainTextEdit>(*form, "Text2")->toPlainText(), "z");
    EXPECT_TRUE(control<QCheckBox>(*form, "Check4")->isChecked());
}

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    // Saves whether the variable was set, and its old bytes, before replacing it, so the
    // destructor can tell an empty old value from an unset one.
    ScopedEnvironment(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnvironment() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Not copied, so it must outlive the object; the tests pass string literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

TEST(SampleRun, WithoutADesktopFolderTheFirstRunGoesToTheHomeFolder) {
    QTemporaryDir home;
    // HOME and XDG_CONFIG_HOME point into a fresh folder with no Desktop, so the desktop lookup
    // falls back to the home folder.
    ScopedEnvironment homeVariable("HOME", home.path());
    ScopedEnvironment config("XDG_CONFIG_HOME", home.filePath(".config"));
    TestContext t;
    QDir().mkpath(t.programFolder + "/Samples");
    QFile sample(t.programFolder + "/Samples/One.ods");
    ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
    sample.write("sample");
    sample.close();
    FakeOfficeBridge office;
    AppContext context = t.context(&office);
    // Uses the real desktop lookup in place of the test context's own.
    context.desktopFolder = systemDesktopFolder;
    Form1 form(context);
    ASSERT_TRUE(form.formLoad());
    // The output folder field shows the home folder with a trailing slash.
    EXPECT_EQ(control<QLineEdit>(form, "Text3")->text(), home.path() + "/");

    // No to the folder question, then one message is expected when the run ends.
    t.dialogs.answerQuestion(false).expectMessage();
    control<QPushButton>(form, "PushButton4")->click();
    tess::test::startAndWaitForRun(form);

    EXPECT_EQ(t.dialogs.messageTexts(), QStringList{"Done.\r\n\r\n0 cells changed in 0 files."});
    // The run writes its copy of the sample into the home folder even though nothing was changed.
    EXPECT_TRUE(QFile::exists(home.filePath("One.ods")));

    // Where the desktop folder exists, it is the default.
    QDir().mkpath(home.filePath("Desktop"));
    // The same lookup, run again once Desktop exists, gives that folder with a trailing slash.
    EXPECT_EQ(systemDesktopFolder(), home.filePath("Desktop") + "/");
}

TEST_F(Samples, DeletedSampleIsLeftOutAndYesOpensTheSampleFolder) {
    addSample("One.ods");
    addSample("Two.ods");
    start();
    // The sample is deleted after the record was taken, and the button leaves the missing file
    // out.
    QFile::remove(samples() + "/One.ods");
    t.dialogs.answerQuestion(true).expectOpenUrl();
    control<QPushButton>(*form, "PushButton4")->click();
    EXPECT_EQ(listed(), QStringList{samples() + "/Two.ods"});
    ASSERT_EQ(t.dialogs.callsOf(ScriptedDialogs::Kind::Url).size(), 1);
    // Yes opens the sample folder itself, given with a trailing slash.
    EXPECT_EQ(t.dialogs.callsOf(ScriptedDialogs::Kind::Url)[0].text, samples() + "/");
}

TEST_F(Samples, MissingSampleFolderIsRecordedEmptyAndLookedForAgainAtEveryStart) {
    start();
    // With no Samples folder, the record is stored as empty text. An empty record is taken again
    // at the next start.
    EXPECT_EQ(snapshot(), "");
    t.dialogs.answerQuestion(false);
    control<QPushButton>(*form, "PushButton4")->click();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(control<QPlainTextEdit>(*form, "Text1")->toPlainText(), "a");
    EXPECT_EQ(control<QPlainTextEdit>(*form, "Text2")->toPlainText(), "z");

    QDir().mkpath(samples());
    start();
    EXPECT_EQ(snapshot(), ""); // an empty folder records nothing either
    addSample("Late.ods");
    start();
    // Once a sample exists, the next start records it, because the record was still empty.
    EXPECT_EQ(UnscrambleText(snapshot(), "quillmor"), samples() + "/Late.ods");
}

TEST_F(Samples, ProgramFolderOutsideTheCodePageStillFindsItsSamples) {
    // A program folder name whose characters lie outside the code page, to check that paths are
    // recorded and found intact.
    t.programFolder = t.dir.filePath(u"\u041F\u0440\u043E\u0433\u0430 \u8868"_qs);
    addSample(u"\u00C5rsbok.ods"_qs);
    start();
    start(); // the record comes back from the settings file
    t.dialogs.answerQuestion(false);
    control<QPushButton>(*form, "PushButton4")->click();
    EXPECT_EQ(listed(), QStringList{samples() + u"/\u00C5rsbok.ods"_qs});
}

TEST_F(Samples, AbsentRecordListsNothingAndAFailingLoaderStillSetsThePair) {
    form = std::make_unique<Form1>(t.context(&office)); // no start: "Snapshot" is absent
    t.dialogs.answerQuestion(false);
    control<QPushButton>(*form, "PushButton4")->click();
    EXPECT_TRUE(listed().isEmpty());

    // A store that cannot be read fails the loader: reported at its label,
    // and the ready pair is set all the same.
    struct UnreadableStore : SettingsStore {
        QString read(const QString&, const QString&) override {
            throw Failure("The settings could not be read.");
        }
        void write(const QString&, const QString&) override {}
    } unreadable;
    AppContext context = t.context(&office);
    context.settings = &unreadable;
    form = std::make_unique<Form1>(context);
    // Drops the earlier question, so only the error message is counted.
    t.dialogs.clear();
    t.dialogs.expectMessage();
    control<QPushButton>(*form, "PushButton4")->click();
    // The message is the standard error report for the button's handler, with number 100.
    EXPECT_EQ(t.dialogs.messageTexts(),
              QStringList{errorReportText("The settings could not be read.",
                                          "Gridmend2021/08/31.Form1.PushButton4_Click", 100)});
    // Even after the failure, the find and replace texts are set.
    EXPECT_EQ(control<QPlainTextEdit>(*form, "Text1")->toPlainText(), "a");
    EXPECT_EQ(control<QPlainTextEdit>(*form, "Text2")->toPlainText(), "z");
}

// Checks the samples shipped beside the built program: at least three, each a valid spreadsheet
// package.
TEST(ShippedSamples, SeveralOpenDocumentSpreadsheetsBesideTheProgram) {
    const QDir folder(TestContext::builtProgramFolder() + "/Samples");
    const QStringList names = folder.entryList({"*.ods"}, QDir::Files);
    EXPECT_GE(names.size(), 3);
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // A zip package whose first entry is the uncompressed mimetype.
        const QByteArray head = file.read(30 + 8 + 46);
        EXPECT_TRUE(head.startsWith("PK\x03\x04")) << name.toStdString();
        EXPECT_EQ(head.mid(30),
                  QByteArray("mimetypeapplication/vnd.oasis.opendocument.spreadsheet"))
            << name.toStdString();
    }
}
