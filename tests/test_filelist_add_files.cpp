#include "Controls.h"
#include "QtPrinters.h"
#include "TestContext.h"
#include "core/Failure.h"
#include "gui/FileListView.h"
#include "gui/Form1.h"
#include "gui/QtDialogs.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::control;
using tess::test::ScriptedDialogs;
using tess::test::TestContext;

namespace {

// Scripted dialogs whose open-files dialog can fail the way a dialog with a
// full name buffer does.
class DialogsWithFullBuffer : public ScriptedDialogs {
public:
    bool bufferFull = false;
    QStringList openFiles(const QString& title, const QString& filter) override {
        if (bufferFull) {
            ScriptedDialogs::openFiles(title, filter);
            throw Failure("Buffer too small", ErrorNumber::DialogBufferTooSmall);
        }
        return ScriptedDialogs::openFiles(title, filter);
    }
};

struct AddFiles : ::testing::Test {
    TestContext t;
    DialogsWithFullBuffer dialogs;
    Form1 form{[this] {
        AppContext context = t.context();
        context.dialogs = &dialogs;
        return context;
    }()};

    QStringList listed() { return form.fileList().paths(); }
};

} // namespace

TEST_F(AddFiles, AppendsInDialogOrderWithTitleAndFilter) {
    dialogs.answerOpenFiles({"/data/c.ods", "/data/a.ods", "/data/b.ods"});
    control<QPushButton>(form, "PushButton1")->click();
    EXPECT_EQ(listed(), QStringList({"/data/c.ods", "/data/a.ods", "/data/b.ods"}));
    const auto call = dialogs.calls().value(0);
    EXPECT_EQ(call.title, "Add File(s) - Hold Ctrl to select multiple files");
    EXPECT_EQ(call.filter, "Calc Spreadsheets (*.ods;*.ots;*.sxc;*.stc)|*.ods;*.ots;*.sxc;*.stc|"
                           "All Files (*.*)|*.*");

    // The Qt dialog gets the same entries; "All Files" shows every file, a
    // name without a dot too, as "*.*" does in the Windows dialogs.
    const QString qt = qtFilter(call.filter);
    EXPECT_EQ(qt, "Calc Spreadsheets (*.ods *.ots *.sxc *.stc);;All Files (*)");
    QTemporaryDir dir;
    for (const char* name : {"book.ods", "notes.txt", "README"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The dialog takes the patterns from the parentheses of the entry.
    const QString allFiles = qt.section(";;", 1);
    const qsizetype open = allFiles.indexOf('(');
    QDir folder(dir.path());
    folder.setNameFilters(allFiles.mid(open + 1, allFiles.size() - open - 2).split(' '));
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList({"book.ods", "notes.txt", "README"}));
}

TEST_F(AddFiles, OnlySeveralFilesAreCollapsedAndRootFilesKeepOneSeparator) {
    dialogs.answerOpenFiles({"/data//one.ods"});
    control<QPushButton>(form, "PushButton1")->click();
    dialogs.answerOpenFiles({"/x.ods", "/y.ods", "/data//two.ods"});
    control<QPushButton>(form, "PushButton1")->click();
    EXPECT_EQ(listed(), QStringList({"/data//one.ods", "/x.ods", "/y.ods", "/data/two.ods"}));
}

TEST_F(AddFiles, SameFileTwiceGivesTwoEntries) {
    dialogs.answerOpenFiles({"/data/a.ods"}).answerOpenFiles({"/data/a.ods"});
    control<QPushButton>(form, "PushButton1")->click();
    control<QPushButton>(form, "PushButton1")->click();
    EXPECT_EQ(listed(), QStringList({"/data/a.ods", "/data/a.ods"}));
}

TEST_F(AddFiles, CancelStillValidatesWhatIsListed) {
    dialogs.answerOpenFiles({"/data/report.txt"}).answerQuestion(false);
    control<QPushButton>(form, "PushButton1")->click();
    dialogs.answerOpenFiles({}).answerQuestion(true);
    control<QPushButton>(form, "PushButton1")->click();

    const auto questions = dialogs.callsOf(ScriptedDialogs::Kind::Question);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[1].text, questions[0].text);
    EXPECT_TRUE(questions[1].text.contains("\r\n\r\n/data/report.txt\r\n\r\n"));
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(AddFiles, FullBufferSaysTooManyFilesAndStops) {
    form.fileList().append("/data/report.txt"); // would be reported by a validation
    dialogs.bufferFull = true;
    dialogs.answerOpenFiles({"/data/a.ods"}).expectMessage();
    control<QPushButton>(form, "PushButton1")->click();

    ASSERT_EQ(dialogs.calls().size(), 2);
    const auto message = dialogs.calls()[1];
    EXPECT_EQ(message.kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(message.text, "You've selected too many files to add.\r\rPlease try adding via the "
                            "\"Add All\" button.");
    EXPECT_EQ(message.title, "Tessaline");
    EXPECT_EQ(message.icon, MessageIcon::None);
    EXPECT_EQ(listed(), QStringList{"/data/report.txt"});
}

TEST_F(AddFiles, OtherDialogFailureIsReportedAndValidationRuns) {
    struct BrokenDialogs : ScriptedDialogs {
        QStringList openFiles(const QString& title, const QString& filter) override {
            ScriptedDialogs::openFiles(title, filter);
            throw Failure("Dialog broke", 32755);
        }
    } broken;
    broken.answerOpenFiles({}).expectMessage().answerQuestion(false);
    AppContext context = t.context();
    context.dialogs = &broken;
    Form1 other(context);
    other.fileList().append("/data/report.txt");
    control<QPushButton>(other, "PushButton1")->click();

    const QStringList texts = broken.messageTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith("Dialog broke\r\nin Gridmend2021/08/31.Form1.PushButton1_Click "
                                    "at line 100\r\r"));
    EXPECT_EQ(broken.callsOf(ScriptedDialogs::Kind::Question).size(), 1);
}
