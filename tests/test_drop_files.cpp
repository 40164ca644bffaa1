#include "Controls.h"
#include "QtPrinters.h"
#include "TestContext.h"
#include "gui/FileDrop.h"
#include "gui/FileListView.h"
#include "gui/Form1.h"
#include "test_filelist_tree.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::control;
using tess::test::ScriptedDialogs;
using tess::test::TempTree;
using tess::test::TestContext;

namespace {

std::unique_ptr<QMimeData> fileDrag(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

struct Drop : ::testing::Test {
    TestContext t;
    Form1 form{t.context()};
    TempTree tree;

    QStringList listed() { return form.fileList().paths(); }
    void drop(const QMimeData* data) { ListView1_OLEDragDrop(data, form.fileList(), t.dialogs); }
    QString question() {
        const auto calls = t.dialogs.callsOf(ScriptedDialogs::Kind::Question);
        EXPECT_EQ(calls.size(), 1);
        return calls.value(0).text;
    }
};

} // namespace

TEST_F(Drop, OnlyLocalFileListsAreTaken) {
    QMimeData text;
    text.setText("/some/file.ods");
    QMimeData web;
    web.setUrls({QUrl("https://example.org/book.ods")});
    EXPECT_FALSE(ListView1_OLEDragOver(&text));
    EXPECT_FALSE(ListView1_OLEDragOver(&web));
    EXPECT_TRUE(ListView1_OLEDragOver(fileDrag({"/some/file.ods"}).get()));

    drop(&text);
    drop(&web);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(t.dialogs.calls().isEmpty());
}

TEST_F(Drop, DroppedFilesAreAppendedExactlyAsDropped) {
    const QString report = tree.file("report.txt");
    const QString tilde = tree.file("~tmp.ods");
    const QString hidden = tree.file(".hidden.ods");
    t.dialogs.answerQuestion(false);
    drop(fileDrag({report, tilde, hidden}).get());

    EXPECT_EQ(listed(), QStringList({report, tilde, hidden}));
    EXPECT_TRUE(question().contains("\r\n\r\n" + report + "\r\n\r\ndo not"));
}

TEST_F(Drop, DroppedFolderGivesAllItsFilesButTildeAndDotFiles) {
    tree.files({"F/a.ods", "F/b.txt", "F/~tmp.ods", "F/.dot.ods", "F/sub/c.ods"});
    t.dialogs.answerQuestion(false);
    drop(fileDrag({tree.path("F")}).get());

    EXPECT_EQ(listed(), tree.paths({"F/a.ods", "F/b.txt", "F/sub/c.ods"}));
    EXPECT_TRUE(question().contains("\r\n\r\n" + tree.path("F/b.txt") + "\r\n\r\ndo not"));
}

TEST_F(Drop, TwoFoldersEachListedOnceInDropOrder) {
    tree.files({"A/a1.ods", "A/x/a2.ods", "B/b1.ods"});
    tree.link("A/x/up", tree.path("A"));
    drop(fileDrag({tree.path("B"), tree.path("A")}).get());
    EXPECT_EQ(listed(), tree.paths({"B/b1.ods", "A/a1.ods", "A/x/a2.ods"}));
}

TEST_F(Drop, FileAndFolderInDataOrderWithOneValidationAtTheEnd) {
    tree.files({"F/in.txt", "F/in.ods"});
    const QString loose = tree.file("loose.csv");
    t.dialogs.answerQuestion(true, [&] {
        // Everything is appended before the question comes.
        EXPECT_EQ(listed(), QStringList({loose, tree.path("F/in.ods"), tree.path("F/in.txt")}));
    });
    drop(fileDrag({loose, tree.path("F")}).get());

    EXPECT_EQ(question(), "These files: \r\n\r\n" + loose + "\r\n" + tree.path("F/in.txt") +
                              "\r\n\r\ndo not appear to be in the expected file format because "
                              "of their file extension.\r\n\r\nWould you like to remove them "
                              "from list?");
    EXPECT_EQ(listed(), QStringList{tree.path("F/in.ods")});
}

TEST_F(Drop, VanishedPathCountsAsAFile) {
    const QString gone = tree.path("gone/book.ods");
    drop(fileDrag({gone}).get());
    EXPECT_EQ(listed(), QStringList{gone});
}

TEST_F(Drop, ListViewTakesRealDragEventsForFilesOnly) {
    const QString book = tree.file("book.ods");
    QWidget* viewport = control<FileListView>(form, "ListView1")->viewport();
    const QPoint where(10, 10);

    QMimeData text;
    text.setText("just text");
    QDragEnterEvent textEnter(where, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());

    // A move (Shift held) becomes a copy: the list never takes files away
    // from where they are.
    const auto files = fileDrag({book});
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(where, offered, files.get(), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(enter.proposedAction(), Qt::MoveAction);
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);

    QDropEvent dropEvent(QPointF(where), offered, files.get(), Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(viewport, &dropEvent);
    EXPECT_TRUE(dropEvent.isAccepted());
    EXPECT_EQ(dropEvent.dropAction(), Qt::CopyAction);
    EXPECT_EQ(listed(), QStringList{book});
}
