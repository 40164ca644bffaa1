#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "filelist/ListValidation.h"
#include "gui/FileListItems.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::ScriptedDialogs;

namespace {

struct Validation : ::testing::Test {
    QTreeWidget view;
    FileListItems list{&view};
    ScriptedDialogs dialogs;

    void fill(const QStringList& paths) {
        for (const QString& path : paths)
            list.append(path);
    }
};

const QStringList kMixed = {"/A/x.ods", "/A/notes.txt", "/A/y.ots", "/A/data.csv"};

} // namespace

TEST_F(Validation, AsksExactlyOnceAndRemovesOnYes) {
    fill(kMixed);
    dialogs.answerQuestion(true);
    ValidateListFiles(list, dialogs);

    ASSERT_EQ(dialogs.calls().size(), 1);
    const auto call = dialogs.calls()[0];
    EXPECT_EQ(call.kind, ScriptedDialogs::Kind::Question);
    EXPECT_EQ(call.text, "These files: \r\n\r\n/A/notes.txt\r\n/A/data.csv\r\n\r\ndo not appear "
                         "to be in the expected file format because of their file extension."
                         "\r\n\r\nWould you like to remove them from list?");
    EXPECT_EQ(call.title, "Tessaline");
    EXPECT_TRUE(call.yesIsDefault);
    EXPECT_EQ(list.paths(), QStringList({"/A/x.ods", "/A/y.ots"}));
}

TEST_F(Validation, NoKeepsEverythingAndTheNextCheckAsksAgain) {
    fill(kMixed);
    dialogs.answerQuestion(false).answerQuestion(false);
    ValidateListFiles(list, dialogs);
    EXPECT_EQ(list.paths(), kMixed);
    list.append("/B/more.doc");
    ValidateListFiles(list, dialogs);
    EXPECT_TRUE(dialogs.calls()[1].text.contains(
        "\r\n\r\n/A/notes.txt\r\n/A/data.csv\r\n/B/more.doc\r\n\r\ndo not"));
}

TEST_F(Validation, AcceptsTheFiveExtensionsInAnyCaseOnly) {
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"/A/x.ods", true},         {"/A/Y.SXC", true},        {"/A/z.Sdc", true},
        {"/A/t.ots", true},         {"/A/s.stc", true},        {"/A/n.txt", false},
        {"/my.folder/book", false}, {"/A/noextension", false}, {"/A/x.od", false},
        {"/A/ends.", false},        {".ods", false},           {"/A/x.ods.bak", false},
        {"/A/x.odsx", false},
    };
    QStringList expectedRejected;
    for (const auto& c : cases) {
        list.append(c.path);
        if (!c.accepted)
            expectedRejected << c.path;
    }
    dialogs.answerQuestion(true);
    ValidateListFiles(list, dialogs);
    EXPECT_TRUE(dialogs.calls().value(0).text.startsWith(
        "These files: \r\n\r\n" + expectedRejected.join("\r\n") + "\r\n\r\ndo not"));
    for (const auto& c : cases)
        EXPECT_EQ(list.isPathListed(c.path), c.accepted) << c.path;
}

TEST_F(Validation, NothingToReportShowsNothing) {
    ValidateListFiles(list, dialogs); // empty list
    fill({"/A/x.ods", "/A/Y.SXC"});
    ValidateListFiles(list, dialogs);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_EQ(list.count(), 2);
}

TEST_F(Validation, RemovesScatteredPositionsKeepingOrder) {
    // Rejected entries first, last, adjacent and alone.
    fill(
        {"/1.txt", "/2.ods", "/3.txt", "/4.txt", "/5.ods", "/6.ods", "/7.txt", "/8.ods", "/9.txt"});
    dialogs.answerQuestion(true);
    ValidateListFiles(list, dialogs);
    EXPECT_EQ(list.paths(), QStringList({"/2.ods", "/5.ods", "/6.ods", "/8.ods"}));
}

TEST_F(Validation, ThreeHundredRejectedEntriesInOneQuestion) {
    QStringList rejected;
    for (int i = 1; i <= 300; ++i) {
        list.append(QString("/A/%1.ods").arg(i));
        rejected << QString("/A/%1.txt").arg(i);
        list.append(rejected.last());
    }
    dialogs.answerQuestion(true);
    ValidateListFiles(list, dialogs);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls()[0].text.contains("\r\n\r\n" + rejected.join("\r\n") +
                                                 "\r\n\r\ndo not appear"));
    EXPECT_EQ(list.count(), 300);
    EXPECT_FALSE(list.isPathListed("/A/150.txt"));
}
