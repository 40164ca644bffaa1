#include "Controls.h"
#include "QtPrinters.h"
#include "TestContext.h"
#include "gui/FileListView.h"
#include "gui/Form1.h"
#include "test_filelist_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tess;
using tess::test::control;
using tess::test::ScriptedDialogs;
using tess::test::TempTree;
using tess::test::TestContext;

namespace {

const QString kPrompt = "Enter file extension to load:\r\r(* for all files, txt for all txt "
                        "files, doc for all doc files, etc.)";

QString rejectedQuestion(const QStringList& rejected) {
    return "These files: \r\n\r\n" + rejected.join("\r\n") +
           "\r\n\r\ndo not appear to be in the expected file format because of their file "
           "extension.\r\n\r\nWould you like to remove them from list?";
}

struct FolderScan : ::testing::Test {
    TestContext t;
    Form1 form{t.context()};
    TempTree tree;

    QStringList listed() const { return const_cast<Form1&>(form).fileList().paths(); }
    QString setting(const QString& key) { return t.settings->read(key, "<unset>"); }
    void scan(const QString& extension, const QString& folder) {
        t.dialogs.answerInput(extension).answerFolder(folder);
        control<QPushButton>(form, "PushButton6")->click();
    }
};

} // namespace

TEST_F(FolderScan, ListsLevelByLevelAndRemembersTheAnswers) {
    // The tree of the classic example: B and C under the root, E under B.
    tree.files({"a.ods", "B/b.ods", "C/c.ods", "B/E/e.ods", "B/notes.txt"});
    scan("ods", tree.root());

    EXPECT_EQ(listed(), tree.paths({"a.ods", "B/b.ods", "C/c.ods", "B/E/e.ods"}));
    const auto calls = t.dialogs.calls();
    ASSERT_EQ(calls.size(), 2); // no validation question: every entry fits
    EXPECT_EQ(calls[0].text, kPrompt);
    EXPECT_EQ(calls[0].title, "Tessaline");
    EXPECT_EQ(calls[0].proposed, "ods");
    EXPECT_EQ(calls[1].kind, ScriptedDialogs::Kind::Folder);
    EXPECT_EQ(calls[1].text, "Please select folder:");
    EXPECT_EQ(calls[1].proposed, "");
    EXPECT_EQ(calls[1].owner, &form);
    EXPECT_EQ(setting("Extension"), "ods");
    EXPECT_EQ(setting("LastFolder"), tree.root());
    EXPECT_FALSE(form.pointer().isBusy());

    // The next scan proposes the stored answers; the same folder again lists
    // its files again.
    scan("ODS", tree.path("C"));
    const auto again = t.dialogs.calls();
    EXPECT_EQ(again[2].proposed, "ods");
    EXPECT_EQ(again[3].proposed, tree.root());
    EXPECT_EQ(listed().mid(4), tree.paths({"C/c.ods"}));
    EXPECT_EQ(setting("Extension"), "ODS");
}

TEST_F(FolderScan, AnswerStarListsEveryFileAndValidationReportsTheOthers) {
    tree.files({"a.ods", "noext", "B/b.txt", "B/c.sxc"});
    t.dialogs.answerInput("*").answerFolder(tree.root()).answerQuestion(false);
    control<QPushButton>(form, "PushButton6")->click();

    const QStringList all = tree.paths({"a.ods", "noext", "B/b.txt", "B/c.sxc"});
    EXPECT_EQ(listed(), all);
    const auto questions = t.dialogs.callsOf(ScriptedDialogs::Kind::Question);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].text, rejectedQuestion(tree.paths({"noext", "B/b.txt"})));
}

TEST_F(FolderScan, EveryWayOutValidates) {
    tree.files({"a.ods"});
    form.fileList().append("/elsewhere/notes.txt");
    const QString question = rejectedQuestion({"/elsewhere/notes.txt"});

    // Cancelled prompt and empty answer: nothing stored, no browser.
    t.dialogs.answerInput(std::nullopt).answerQuestion(false);
    control<QPushButton>(form, "PushButton6")->click();
    t.dialogs.answerInput("").answerQuestion(false);
    control<QPushButton>(form, "PushButton6")->click();
    EXPECT_EQ(setting("Extension"), "<unset>");
    EXPECT_TRUE(t.dialogs.callsOf(ScriptedDialogs::Kind::Folder).isEmpty());

    // Cancelled browser: the extension is kept, the folder is not.
    t.dialogs.answerInput("sxc").answerFolder("").answerQuestion(false);
    control<QPushButton>(form, "PushButton6")->click();
    EXPECT_EQ(setting("Extension"), "sxc");
    EXPECT_EQ(setting("LastFolder"), "<unset>");

    const auto questions = t.dialogs.callsOf(ScriptedDialogs::Kind::Question);
    ASSERT_EQ(questions.size(), 3);
    for (const auto& call : questions)
        EXPECT_EQ(call.text, question);
    EXPECT_EQ(listed(), QStringList{"/elsewhere/notes.txt"});
}

TEST_F(FolderScan, SkipsTildeFilesAndDotFilesButEntersDotFolders) {
    tree.files({"a.ods", "~lock.ods", ".hidden.ods", ".config/in.ods", "sub/~x.ods", "sub/.y.ods",
                "sub/z.ods", "folder.ods/inner.ods"});
    // A hidden file that is also read-only is not exactly hidden + archive.
    const QString readOnly = tree.file(".readonly.ods");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    scan("ods", tree.root());

    EXPECT_EQ(listed(), tree.paths({".readonly.ods", "a.ods", ".config/in.ods",
                                    "folder.ods/inner.ods", "sub/z.ods"}));
}

TEST_F(FolderScan, FolderReachedTwiceIsWalkedOnce) {
    tree.files({"top.ods", "A/a.ods", "A/deep/d.ods", "B/b.ods"});
    tree.link("A/deep/back", tree.root()); // a loop back to the start
    tree.link("A/again", "../A");          // a loop onto its own parent
    tree.link("B/toA", tree.path("A"));    // a second way into A
    scan("ods", tree.root());

    EXPECT_EQ(listed(), tree.paths({"top.ods", "A/a.ods", "B/b.ods", "A/deep/d.ods"}));
}

TEST_F(FolderScan, LinkedFolderOutsideTheTreeIsWalked) {
    TempTree other;
    other.files({"x.ods"});
    tree.files({"a.ods"});
    tree.link("out", other.root());
    scan("ods", tree.root());
    EXPECT_EQ(listed(), tree.paths({"a.ods", "out/x.ods"}));
}

TEST_F(FolderScan, NamesAreUnicodeButControlCharactersAndQuestionMarksAreBad) {
    tree.files({QString::fromUtf8("Данные/отчёт.ods"), QString::fromUtf8("日本/表.ods"),
                "bad?name/q.ods", "tab\tname/t.ods", QString::fromUtf8("c1\u0085/c.ods")});
    scan("ods", tree.root());
    EXPECT_EQ(listed(), tree.paths({QString::fromUtf8("Данные/отчёт.ods"),
                                    QString::fromUtf8("日本/表.ods")}));
}

TEST_F(FolderScan, UnreadableFolderIsLeftOutQuietly) {
    if (geteuid() == 0) {
        // The superuser reads every folder: run this case again as an
        // ordinary user, from a copy of this program that user may run.
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath("test_folder_scan");
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QFile::setPermissions(copyDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther);
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadOther | QFileDevice::ExeOther);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QDir::tempPath());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("XDG_RUNTIME_DIR");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", copy,
                                "--gtest_filter=FolderScan.UnreadableFolderIsLeftOutQuietly"});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    tree.files({"a.ods", "locked/l.ods", "locked/in/i.ods", "open/o.ods"});
    QFile::setPermissions(tree.path("locked"), QFileDevice::Permissions());
    scan("ods", tree.root());
    QFile::setPermissions(tree.path("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(listed(), tree.paths({"a.ods", "open/o.ods"}));
}

TEST_F(FolderScan, WindowKeepsWorkingDuringTheWalk) {
    tree.files({"a.ods", "B/b.ods"});
    form.fileList().append("/before.ods");
    bool busyDuringWalk = false;
    // Runs at the walk's first yield to the message loop.
    QTimer::singleShot(0, &form, [&] {
        busyDuringWalk = form.pointer().isBusy();
        control<QPushButton>(form, "PushButton3")->click(); // Clear List is held back while busy
        form.fileList().append("/during.ods");
    });
    scan("ods", tree.root());

    EXPECT_TRUE(busyDuringWalk);
    EXPECT_EQ(listed(),
              QStringList({"/before.ods", "/during.ods"}) + tree.paths({"a.ods", "B/b.ods"}));
    EXPECT_EQ(form.pointer().value(), MousePointer::Default);
}

TEST_F(FolderScan, ClosingTheWindowEndsTheScanWithNothingMoreDone) {
    tree.files({"a.ods", "B/b.ods", "C/c.ods", "B/E/e.ods"});
    form.fileList().append("/before.txt"); // would be questioned by the validation
    // Runs at the walk's first yield to the message loop.
    QTimer::singleShot(0, &form, [&] { form.close(); });
    scan("ods", tree.root());

    EXPECT_EQ(listed(), QStringList{"/before.txt"});
    EXPECT_EQ(t.dialogs.calls().size(), 2); // the prompt and the browser, no question
    EXPECT_EQ(form.pointer().value(), MousePointer::Default);
}
