#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "core/Failure.h"
#include "core/PathRoutines.h"
#include "filelist/FileAttributes.h"
#include "filelist/FolderFiles.h"
#include "filelist/FolderWalk.h"
#include "filelist/ListedPath.h"
#include "filelist/WalkControl.h"
#include "filelist/WildcardPattern.h"
#include "test_filelist_tree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tess;
using tess::test::ScriptedDialogs;
using tess::test::TempTree;

TEST(Wildcard, MatchesAsADirectoryListingDoes) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.ods", "book.ods", true},    {"*.ods", "BOOK.ODS", true},
        {"*.ods", "a.b.ods", true},     {"*.ods", "book.odsx", false},
        {"*.ods", "ods", false},        {"*.ods", "book.ods.bak", false},
        {"*.*", "noextension", true},   {"*.*", "a.b", true},
        {"*.*", ".hidden", true},       {"*", "anything", true},
        {"*.od?", "x.ots", false},      {"*.od?", "x.odt", true},
        {"*.o*s", "x.ots", true},       {"*.o*s", "x.oxs.txt", false},
        {"*.txt", "Ünïcødé.TXT", true}, {"*.tXt", "a.TxT", true},
        {"a*.*", "abc", true},          {"a*.*", "bac", false},
        {"*.", "name", false},          {"?.ods", "ab.ods", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardPattern(QString::fromUtf8(c.pattern)).matches(QString::fromUtf8(c.name)),
                  c.matches)
            << c.pattern << " " << c.name;
}

TEST(FolderWalk, BadNameCharacters) {
    const struct {
        QString name;
        bool bad;
    } cases[] = {
        {"", false},
        {"Plain name (2)", false},
        {QString::fromUtf8("Данные 日本 ąę"), false},
        {"tab\there", true},
        {QString(QChar(0x1f)), true},
        {QString(QChar(0x7f)), true},
        {"c1" + QString(QChar(0x9f)), true},
        {QString(QChar(0xa0)), false},
        {"what?", true},
        {"undecodable" + QString(QChar::ReplacementCharacter), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasBadNameCharacters(c.name), c.bad) << c.name.toStdString();
}

TEST(FolderWalk, FilesInFolderAreTheMatchingPresentFilesInNameOrder) {
    TempTree tree;
    tree.files({"b.ods", "A.ODS", "c.txt", ".h.ods", "noext", "f.ods/inside.ods"});
    tree.link("toB.ods", tree.path("b.ods"));
    tree.link("broken.ods", tree.path("missing.ods"));
    tree.link("dir.ods", tree.path("f.ods"));

    EXPECT_EQ(GetFilesInFolder(tree.root(), "*.ods"),
              QStringList({".h.ods", "A.ODS", "b.ods", "toB.ods"}));
    EXPECT_EQ(GetFilesInFolder(tree.root() + "/", "*.*"),
              QStringList({".h.ods", "A.ODS", "b.ods", "c.txt", "noext", "toB.ods"}));
    EXPECT_TRUE(GetFilesInFolder(tree.path("missing"), "*.*").isEmpty());

    EXPECT_TRUE(FileIsPresent(tree.path("toB.ods")));
    EXPECT_FALSE(FileIsPresent(tree.path("broken.ods")));
    EXPECT_FALSE(FileIsPresent(tree.path("f.ods")));
    EXPECT_FALSE(FileIsPresent(""));
}

TEST(FolderWalk, AttributesFollowThePlatformMapping) {
    TempTree tree;
    tree.files({"plain.ods", ".dot.ods", "dir/x"});
    const QString readOnly = tree.file("ro.ods");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    tree.link("link", tree.path("dir"));
    tree.link(".flink", tree.path("plain.ods"));

    using namespace Attribute;
    EXPECT_EQ(FileAttributes(tree.path("plain.ods")), Archive);
    EXPECT_EQ(FileAttributes(tree.path(".dot.ods")), Archive | Hidden);
    EXPECT_EQ(FileAttributes(readOnly), Archive | ReadOnly);
    EXPECT_EQ(FileAttributes(tree.path("dir")), Directory);
    EXPECT_EQ(FileAttributes(tree.path("dir/")), Directory);
    EXPECT_EQ(FileAttributes(tree.path("link")), Directory | ReparsePoint);
    EXPECT_EQ(FileAttributes(tree.path(".flink")), Archive | Hidden | ReparsePoint);
    try {
        FileAttributes(tree.path("missing"));
        ADD_FAILURE() << "no failure for a missing path";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), ErrorNumber::PathNotFound);
    }
}

TEST(FolderWalk, RootStartGivesSingleSeparators) {
    EXPECT_EQ(FolderListEntry("/"), "/");
    EXPECT_EQ(FolderListEntry("/data"), "/data/");
    const struct {
        const char* joined;
        const char* listed;
    } cases[] = {
        {"/x.ods", "/x.ods"},
        {"//x.ods", "/x.ods"},
        {"/data//x.ods", "/data/x.ods"},
        {"/data/sub/x.ods", "/data/sub/x.ods"},
        {"/a///b.ods", "/a//b.ods"},
        {"relative//x.ods", "relative/x.ods"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollapseBackslashes(c.joined), c.listed) << c.joined;

    // One level below the real root: every entry is "/name/".
    ScriptedDialogs dialogs;
    QStringList folders{FolderListEntry("/")};
    GetSubDirectories2016(folders, false, dialogs);
    EXPECT_EQ(folders.first(), "/");
    EXPECT_TRUE(folders.contains("/usr/"));
    for (const QString& folder : folders.mid(1)) {
        EXPECT_TRUE(folder.startsWith('/') && folder.endsWith('/') && folder.count('/') == 2)
            << folder.toStdString();
    }
}

TEST(FolderWalk, GrowsTheGivenListBreadthFirstAndDropsWhatIsNotAFolder) {
    TempTree tree;
    tree.folder("T/B/E");
    tree.folder("T/C");
    tree.folder("T/A/D");
    ScriptedDialogs dialogs;
    QStringList folders{tree.path("T/"), tree.path("missing/"), tree.path("T/C/")};
    GetSubDirectories2016(folders, true, dialogs);
    // The missing start stays (it is not walked); the repeated C is not
    // walked again, so its subfolders are not listed twice.
    EXPECT_EQ(folders, tree.paths({"T/", "missing/", "T/C/", "T/A/", "T/B/", "T/A/D/", "T/B/E/"}));
}

TEST(FolderWalk, LargeFolderIsReadWhole) {
    // Far more entries than one read of the folder returns.
    TempTree tree;
    QStringList expected;
    for (int i = 0; i < 3000; ++i) {
        const QString name = QString("a rather long file name to fill the buffer %1.ods")
                                 .arg(i, 4, 10, QLatin1Char('0'));
        tree.file("big/" + name);
        expected << name;
    }
    tree.folder("big/zz sub");
    EXPECT_EQ(GetFilesInFolder(tree.path("big"), "*.ods"), expected);
    ScriptedDialogs dialogs;
    QStringList folders{tree.path("big/")};
    GetSubDirectories2016(folders, true, dialogs);
    EXPECT_EQ(folders, tree.paths({"big/", "big/zz sub/"}));
}

TEST(FolderWalk, NamesNotValidInTheSystemEncodingAreLeftOut) {
    TempTree tree;
    tree.files({"ok.ods", "sub/in.ods"});
    const QByteArray root = QFile::encodeName(tree.root());
    const int fd = ::open(root + "/bad\xff.ods", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::mkdir(root + "/dir\xfe", 0755), 0);
    ::close(::open(root + "/dir\xfe/hidden.ods", O_CREAT | O_WRONLY, 0644));

    EXPECT_EQ(GetFilesInFolder(tree.root(), "*.ods"), QStringList{"ok.ods"});
    ScriptedDialogs dialogs;
    QStringList folders{tree.root() + "/"};
    GetSubDirectories2016(folders, true, dialogs);
    EXPECT_EQ(folders, QStringList({tree.root() + "/", tree.path("sub/")}));
}

TEST(FolderWalk, ACallerCanStopTheWalkAndHearOfTheFoldersLeftOutForTheirNames) {
    TempTree tree;
    tree.files({"A/a.ods", "B/b.ods", "C/c.ods", "C/D/d.ods", "odd?name/x.ods", "new\nline/y.ods"});
    const QByteArray root = QFile::encodeName(tree.root());
    ASSERT_EQ(::mkdir(root + "/dir\xfe", 0755), 0);
    ScriptedDialogs dialogs;
    QList<QByteArray> skipped;
    WalkControl control;
    control.skippedNames = &skipped;
    QStringList folders{tree.root() + "/"};
    GetSubDirectories2016(folders, true, dialogs, control);
    EXPECT_EQ(folders, QStringList{tree.root() + "/"} + tree.paths({"A/", "B/", "C/", "C/D/"}));
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped,
              (QList<QByteArray>{root + "/dir\xfe/", root + "/new\nline/", root + "/odd?name/"}));

    // Asked before every folder: once it says stop, no further folder is
    // read, and the listing of files ends too.
    int asked = 0;
    control.skippedNames = nullptr;
    control.stopRequested = [&] { return ++asked > 2; };
    folders = {tree.root() + "/"};
    GetSubDirectories2016(folders, true, dialogs, control);
    EXPECT_GE(asked, 3);
    EXPECT_EQ(folders, QStringList{tree.root() + "/"}); // nothing passed up
    EXPECT_EQ(FilesOfFolders(tree.paths({"A/", "B/"}), {"*.ods"}, control), QStringList{});
}
