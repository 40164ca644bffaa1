#include "TestContext.h"
#include "gui/FileListView.h"
#include "gui/Form1.h"
#include "sets/SetsList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::ScriptedDialogs;
using tess::test::TestContext;

namespace {

struct MainWindow : ::testing::Test {
    TestContext t;
    Form1 form{t.context()};

    QStringList items(QComboBox* box) {
        QStringList result;
        for (int i = 0; i < box->count(); ++i)
            result << box->itemText(i);
        return result;
    }
};

const QString kAddSetPrompt =
    "Enter find and replace set (use :: to separate find text and replace text):";

} // namespace

TEST_F(MainWindow, AddSetCutsTheAnswerAtEverySeparator) {
    const struct {
        QString answer, find, replace;
    } cases[] = {
        {"findwhat::replacewith", "findwhat", "replacewith"},
        {"hi::hello", "hi", "hello"},
        {"a::b::c", "a", "b"},
        {"::x", "", "x"},
        {"x::", "x", ""},
        {":::", "", ":"},
        {" a :: b ", " a ", " b "},
    };
    int n = 0;
    for (const auto& c : cases) {
        t.dialogs.answerInput(c.answer);
        form.PushButton33->click();
        ++n;
        ASSERT_EQ(form.Combo1->count(), n) << c.answer.toStdString();
        EXPECT_EQ(form.Combo1->itemText(n - 1), c.find) << c.answer.toStdString();
        EXPECT_EQ(form.Combo2->itemText(n - 1), c.replace) << c.answer.toStdString();
        // The new set is shown in both boxes.
        EXPECT_EQ(form.Combo1->currentIndex(), n - 1);
        EXPECT_EQ(form.Combo2->currentIndex(), n - 1);
    }
    const auto input = t.dialogs.callsOf(ScriptedDialogs::Kind::Input).first();
    EXPECT_EQ(input.text, kAddSetPrompt);
    EXPECT_EQ(input.title, "Tessaline");
    EXPECT_EQ(input.proposed, "findwhat::replacewith");
}

TEST_F(MainWindow, AddSetWithoutSeparatorOrCancelledAddsNothing) {
    t.dialogs.answerInput("a:b").expectMessage().answerInput(std::nullopt).answerInput("");
    form.PushButton33->click();
    form.PushButton33->click();
    form.PushButton33->click();
    EXPECT_EQ(form.Combo1->count(), 0);
    EXPECT_EQ(form.Combo2->count(), 0);
    const auto messages = t.dialogs.callsOf(ScriptedDialogs::Kind::Message);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, "You must use :: to separate the find text from the replace text");
    EXPECT_EQ(messages[0].title, "Tessaline");
    EXPECT_EQ(messages[0].icon, MessageIcon::None);
}

TEST_F(MainWindow, BoxesFollowEachOtherAndRemoveTakesTheSelectedSet) {
    for (const char* answer : {"1::one", "2::two", "3::three"})
        t.dialogs.answerInput(answer);
    for (int i = 0; i < 3; ++i)
        form.PushButton33->click();

    form.Combo2->setCurrentIndex(0);
    EXPECT_EQ(form.Combo1->currentIndex(), 0);
    form.Combo1->setCurrentIndex(1);
    EXPECT_EQ(form.Combo2->currentIndex(), 1);
    form.Combo1->setCurrentIndex(-1);
    EXPECT_EQ(form.Combo2->currentIndex(), -1);

    form.PushButton44->click(); // nothing selected: nothing removed
    EXPECT_EQ(items(form.Combo1), QStringList({"1", "2", "3"}));

    form.Combo2->setCurrentIndex(1);
    form.PushButton44->click();
    EXPECT_EQ(items(form.Combo1), QStringList({"1", "3"}));
    EXPECT_EQ(items(form.Combo2), QStringList({"one", "three"}));

    form.Text1->setPlainText("keep");
    form.PushButton5->click();
    EXPECT_EQ(form.Combo1->count(), 0);
    EXPECT_EQ(form.Combo2->count(), 0);
    EXPECT_EQ(form.Text1->toPlainText(), "keep");
    EXPECT_TRUE(t.dialogs.messageTexts().isEmpty());
}

TEST_F(MainWindow, PageChangesAreStoredAtOnce) {
    form.TabControl1->setCurrentIndex(1);
    EXPECT_EQ(t.settings->read("TabSel", "<absent>"), "1");
    form.TabControl1->setCurrentIndex(0);
    EXPECT_EQ(t.settings->read("TabSel", "<absent>"), "0");
}

TEST_F(MainWindow, EveryChangeOfTheOutputFolderIsStored) {
    QStringList written;
    QObject::connect(form.Text3, &QLineEdit::textChanged,
                     [&](const QString&) { written << t.settings->read("Text3", "<absent>"); });
    QTest::keyClicks(form.Text3, "/ab");
    EXPECT_EQ(written, QStringList({"/", "/a", "/ab"}));
}

TEST_F(MainWindow, OutputFolderBrowserAddsOneSeparatorAndRemembersTheChoice) {
    t.settings->write("LastFolderDot", "/last");
    t.dialogs.answerFolder("/out").answerFolder("/").answerFolder("");
    form.PushButton8->click();
    const auto browse = t.dialogs.callsOf(ScriptedDialogs::Kind::Folder).first();
    EXPECT_EQ(browse.text, "Please select folder:");
    EXPECT_EQ(browse.proposed, "/last");
    EXPECT_EQ(browse.owner, &form);
    EXPECT_EQ(form.Text3->text(), "/out/");
    EXPECT_EQ(t.settings->read("LastFolderDot", "<absent>"), "/out");
    EXPECT_EQ(t.settings->read("Text3", "<absent>"), "/out/");

    form.PushButton8->click(); // a root already ends with its separator
    EXPECT_EQ(form.Text3->text(), "/");
    EXPECT_EQ(t.settings->read("LastFolderDot", "<absent>"), "/");

    form.PushButton8->click(); // cancelled: nothing changes
    EXPECT_EQ(t.dialogs.callsOf(ScriptedDialogs::Kind::Folder).last().proposed, "/");
    EXPECT_EQ(form.Text3->text(), "/");
    EXPECT_EQ(t.settings->read("LastFolderDot", "<absent>"), "/");
}

TEST_F(MainWindow, ClearListAndDoubleClickRemovalAreHeldBackWhileBusy) {
    FileList& list = form.fileList();
    list.appendAll({"/d/a.ods", "/d/b.ods", "/d/c.ods"});
    EXPECT_TRUE(list.isPathListed("/d/b.ods"));
    EXPECT_FALSE(list.isPathListed("/D/b.ods"));

    form.ListView1_DblClick(); // nothing selected: nothing removed
    EXPECT_EQ(list.count(), 3);

    form.ListView1->setCurrentItem(form.ListView1->topLevelItem(1));
    form.pointer().set(MousePointer::Busy);
    form.ListView1_DblClick();
    form.PushButton3->click();
    EXPECT_EQ(list.paths(), QStringList({"/d/a.ods", "/d/b.ods", "/d/c.ods"}));

    form.pointer().set(MousePointer::Default);
    form.ListView1_DblClick();
    EXPECT_EQ(list.paths(), QStringList({"/d/a.ods", "/d/c.ods"}));
    EXPECT_EQ(list.itemText(2), "/d/c.ods");

    form.PushButton3->click();
    EXPECT_EQ(list.count(), 0);
    form.PushButton3->click(); // on an empty list: nothing, no message
    EXPECT_TRUE(t.dialogs.calls().isEmpty());
}

TEST_F(MainWindow, HoverShowsTheHandOverButtonsAndLeavesTheBusyPointerAlone) {
    auto move = [](QWidget* widget) {
        QMouseEvent event(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    move(form.PushButton7);
    EXPECT_EQ(form.pointer().value(), MousePointer::Custom);
    move(form.Text1->viewport()); // no handler of its own: the hand stays
    EXPECT_EQ(form.pointer().value(), MousePointer::Custom);
    move(form.Frame2);
    EXPECT_EQ(form.pointer().value(), MousePointer::Default);
    for (QWidget* button :
         {static_cast<QWidget*>(form.PushButton1), static_cast<QWidget*>(form.PushButton44)}) {
        move(button);
        EXPECT_EQ(form.pointer().value(), MousePointer::Custom);
        move(&form);
        EXPECT_EQ(form.pointer().value(), MousePointer::Default);
    }
    move(form.Check4);
    EXPECT_EQ(form.pointer().value(), MousePointer::Default);

    form.pointer().set(MousePointer::Busy);
    for (QWidget* widget : std::initializer_list<QWidget*>{form.PushButton7, form.Frame1, &form,
                                                           form.ListView1->viewport()}) {
        move(widget);
        EXPECT_EQ(form.pointer().value(), MousePointer::Busy);
    }
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
}
