#include "Controls.h"
#include "QtPrinters.h"
#include "TestContext.h"
#include "gui/FileListView.h"
#include "gui/Form1.h"
#include "gui/ListReorder.h"

#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::control;
using tess::test::TestContext;

namespace {

QStringList texts(QTreeWidget& view) {
    QStringList result;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        result << view.topLevelItem(i)->text(0);
    return result;
}

// A list of its own with a pointer whose screen row the test sets.
struct Reorder : ::testing::Test {
    TestContext t;
    FileListView view;
    int screenY = 330; // between the scroll rows
    QString icon = TestContext::builtProgramFolder() + "/drag.ico";
    ListReorder reorder{&view, icon, [this] { return QPoint(500, screenY); }};

    void fill(const QStringList& entries) {
        for (const QString& entry : entries)
            view.addTopLevelItem(new QTreeWidgetItem(QStringList{entry}));
        view.resize(300, 200);
        view.show();
        QCoreApplication::processEvents();
    }
    QTreeWidgetItem* item(int position) { return view.topLevelItem(position - 1); }
    QPoint over(int position) { return view.visualItemRect(item(position)).center(); }
    // Press on an entry as the list reports it: selection, click, button down.
    void press(int position) {
        view.setCurrentItem(item(position));
        reorder.ItemClick(item(position));
        reorder.MouseDown();
    }
    void moveOver(std::initializer_list<int> positions) {
        for (int position : positions)
            reorder.MouseMove(over(position));
    }
    bool fullyVisible(int position) {
        return view.viewport()->rect().contains(view.visualItemRect(item(position)));
    }
    int selectedPosition() {
        const auto selected = view.selectedItems();
        return selected.size() == 1 ? view.indexOfTopLevelItem(selected[0]) + 1 : 0;
    }
};

} // namespace

TEST_F(Reorder, SmoothDragCarriesTheEntryAndJumpExchangesTwo) {
    fill({"A", "B", "C", "D"});
    press(1);
    moveOver({1, 2, 2, 3, 4});
    EXPECT_EQ(texts(view), QStringList({"B", "C", "D", "A"}));
    EXPECT_EQ(selectedPosition(), 4);
    EXPECT_EQ(reorder.draggedItem(), item(4));
    reorder.MouseUp();

    view.clear();
    fill({"A", "B", "C", "D"});
    press(1);
    moveOver({4});
    EXPECT_EQ(texts(view), QStringList({"D", "B", "C", "A"}));
    EXPECT_EQ(selectedPosition(), 4);
}

TEST_F(Reorder, SameTextEmptySpaceAndReleasedButtonChangeNothing) {
    fill({"A", "B", "A", "C"});
    press(1);
    moveOver({3});                       // the same path listed twice
    reorder.MouseMove(QPoint(150, 190)); // below the last entry
    EXPECT_EQ(texts(view), QStringList({"A", "B", "A", "C"}));
    reorder.MouseUp();
    moveOver({4});
    EXPECT_EQ(texts(view), QStringList({"A", "B", "A", "C"}));
}

TEST_F(Reorder, DraggedEntrySurvivesTheReleaseAndGoesAwayWithItsItem) {
    fill({"A", "B", "C", "D"});
    press(2);
    moveOver({3});
    reorder.MouseUp();
    // A later press outside any entry moves the entry dragged last.
    reorder.MouseDown();
    moveOver({4});
    EXPECT_EQ(texts(view), QStringList({"A", "C", "D", "B"}));
    reorder.MouseUp();

    delete view.takeTopLevelItem(3); // the dragged entry is removed
    EXPECT_EQ(reorder.draggedItem(), nullptr);
    reorder.MouseDown();
    moveOver({1});
    EXPECT_EQ(texts(view), QStringList({"A", "C", "D"}));
}

TEST_F(Reorder, ScrollsByOneEntryOutsideTheMiddleScreenRows) {
    QStringList entries;
    for (int i = 1; i <= 40; ++i)
        entries << QString("entry %1").arg(i);
    fill(entries);
    const struct {
        int y;
        bool upward; // drag onto the top visible entry, else the bottom one
        bool scrolls;
    } cases[] = {
        {304, true, true},
        {305, true, false},
        {364, true, false},
        {365, false, true},
        {364, false, false},
        {305, false, false},
        {100, false, false}, // high on the screen only
                             // ever scrolls up
        {500, true, false},  // low on the screen only ever scrolls down
    };
    for (const auto& c : cases) {
        view.scrollToItem(item(20), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        int target = 20;
        while (c.upward ? false : fullyVisible(target + 1))
            ++target;
        const int neighbour = c.upward ? target - 1 : target + 1;
        ASSERT_FALSE(fullyVisible(neighbour));
        screenY = c.y;
        press(c.upward ? target + 1 : target - 1);
        moveOver({target});
        reorder.MouseUp();
        EXPECT_EQ(fullyVisible(neighbour), c.scrolls) << "y " << c.y << " onto " << target;
        EXPECT_EQ(fullyVisible(target), true);
    }
}

TEST_F(Reorder, DragIconFromTheProgramFolderAndArrowAfterRelease) {
    fill({"A", "B"});
    press(1);
    EXPECT_EQ(reorder.listPointer(), ListReorder::PointerCustom);
    EXPECT_TRUE(reorder.dragIconShown());
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BitmapCursor);
    reorder.MouseUp();
    EXPECT_EQ(reorder.listPointer(), ListReorder::PointerArrow);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);

    // The icon that ships is a real 32x32 icon.
    QImageReader reader(icon);
    EXPECT_EQ(reader.format(), "ico");
    EXPECT_EQ(reader.read().size(), QSize(32, 32));
}

TEST_F(Reorder, MissingOrBrokenIconStillDrags) {
    FileListView other;
    const QString broken = t.programFolder + "/broken.ico";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an icon");
    file.close();
    for (const QString& iconFile : {t.programFolder + "/drag.ico", broken}) {
        ListReorder plain(&other, iconFile, [] { return QPoint(0, 330); });
        other.clear();
        for (const char* entry : {"A", "B", "C"})
            other.addTopLevelItem(new QTreeWidgetItem(QStringList{entry}));
        other.resize(300, 200);
        other.show();
        QCoreApplication::processEvents();
        other.setCurrentItem(other.topLevelItem(0));
        plain.ItemClick(other.topLevelItem(0));
        plain.MouseDown();
        EXPECT_EQ(plain.listPointer(), ListReorder::PointerCustom);
        EXPECT_FALSE(plain.dragIconShown());
        plain.MouseMove(other.visualItemRect(other.topLevelItem(2)).center());
        EXPECT_EQ(texts(other), QStringList({"C", "B", "A"}));
    }
}

TEST(ReorderInWindow, MouseEventsOnTheListMoveEntriesWithEitherButton) {
    TestContext t;
    Form1 form(t.context());
    for (const char* entry : {"A", "B", "C", "D"})
        form.fileList().append(entry);
    form.show();
    QCoreApplication::processEvents();
    auto* view = control<FileListView>(form, "ListView1");
    QWidget* viewport = view->viewport();
    auto at = [&](int position) {
        return view->visualItemRect(view->topLevelItem(position - 1)).center();
    };
    auto send = [&](QEvent::Type type, QPoint position, Qt::MouseButton button,
                    Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(position), QPointF(viewport->mapToGlobal(position)), button,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    auto drag = [&](Qt::MouseButton button, int from, std::initializer_list<int> over) {
        send(QEvent::MouseButtonPress, at(from), button, button);
        for (int position : over)
            send(QEvent::MouseMove, at(position), Qt::NoButton, button);
        send(QEvent::MouseButtonRelease, at(*std::rbegin(over)), button, Qt::NoButton);
    };

    drag(Qt::LeftButton, 1, {2, 3, 4});
    EXPECT_EQ(form.fileList().paths(), QStringList({"B", "C", "D", "A"}));
    drag(Qt::RightButton, 4, {1});
    EXPECT_EQ(form.fileList().paths(), QStringList({"A", "C", "D", "B"}));
    // Moves without a button held only give hover feedback.
    send(QEvent::MouseMove, at(3), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form.fileList().paths(), QStringList({"A", "C", "D", "B"}));
    EXPECT_EQ(view->currentItem()->text(0), "A");
}
