/*
 * Tests how find-and-replace sets go to and from text files. decodeTextFileBytes reads a leading
 * FF or FE byte as UTF-16 little endian, otherwise valid UTF-8 (with an optional mark) as UTF-8,
 * and anything else as the Windows-1252 code page. setsFileBytes writes find::replace lines ending
 * in CR LF in the code page, but only when those bytes would decode back to the same text;
 * otherwise it writes marked UTF-16. ParseSetLines turns text into sets. The SaveSets fixture
 * drives the main window's save button, and Form2's load, to round-trip lists through a file.
 */
#include "Controls.h"
#include "QtPrinters.h"
#include "TestContext.h"
#include "core/ErrorReport.h"
#include "core/Failure.h"
#include "core/Windows1252.h"
#include "gui/Form1.h"
#include "gui/Form2.h"
#include "sets/SetsFile.h"
#include "sets/SetsList.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::control;
using tess::test::ScriptedDialogs;
using tess::test::TestContext;

namespace {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds UTF-16 little-endian bytes behind an FF FE mark, one code unit at a time, low byte first.
QByteArray utf16Le(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

TEST(Windows1252, EveryByteHasACharacterAndEncodesBackToItself) {
    QByteArray all;
    for (int code = 1; code <= 255; ++code)
        all.append(char(code));
    // The loop starts at 1, so text[i] holds byte i + 1, as the indexes below use.
    const QString text = fromWindows1252(all);
    // Every byte from 1 to 255 decodes to exactly one character.
    ASSERT_EQ(text.size(), 255);
    EXPECT_EQ(text[0x80 - 1], QChar(0x20AC)); // euro sign
    EXPECT_EQ(text[0x8A - 1], QChar(0x0160)); // S with caron
    EXPECT_EQ(text[0x9F - 1], QChar(0x0178)); // Y with diaeresis
    EXPECT_EQ(text[0x81 - 1], QChar(0x0081)); // unassigned: the control of that code
    EXPECT_EQ(text[0xE9 - 1], QChar(0x00E9)); // e acute, as in Latin-1
    // Encoding gives back every byte, including the unassigned ones mapped to their control codes.
    EXPECT_EQ(toWindows1252(text), all);
}

TEST(Windows1252, CharactersOutsideTheCodePageDoNotFit) {
    // toWindows1252 returns an optional; here every character fits, the euro sign included.
    EXPECT_EQ(toWindows1252(u"caf\u00E9 \u20AC5"), QByteArray("caf\xE9 \x80"
                                                              "5"));
    // One character outside the code page leaves no value at all, not a partial result.
    EXPECT_FALSE(toWindows1252(u"\u03A9").has_value());   // Greek omega
    EXPECT_FALSE(toWindows1252(u"a\u0080b").has_value()); // control 0x80: the euro's byte
}

TEST(SetsFileEncoding, BytesAreReadByTheirFirstBytesAndValidity) {
    // A leading FF or FE means UTF-16, and an odd last byte is dropped. Valid UTF-8 is read as
    // UTF-8 with or without its mark. Anything else, including overlong forms and encoded
    // surrogates, decodes entirely in the code page, even after a UTF-8 mark.
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain ASCII", "hi::hello\r\n", "hi::hello\r\n"},
        {"code page", "caf\xE9::\x80", u"caf\u00E9::\u20AC"_qs},
        {"UTF-8 without mark", "caf\xC3\xA9::\xE2\x82\xAC", u"caf\u00E9::\u20AC"_qs},
        {"UTF-8 with mark", "\xEF\xBB\xBF\xCE\xA9::x", u"\u03A9::x"_qs},
        {"UTF-16 LE", utf16Le(u"\u03A9::\u00E9"_qs), u"\u03A9::\u00E9"_qs},
        {"UTF-16 with odd last byte", utf16Le("hi") + 'X', "hi"},
        {"first byte 0xFE is UTF-16 too", QByteArray("\xFE\xFFh\0i\0", 6), "hi"},
        {"overlong UTF-8 is the code page", "a\xC0\x80", u"a\u00C0\u20AC"_qs},
        {"encoded surrogate is the code page", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"_qs},
        {"mark then invalid UTF-8: the whole file in the code page", "\xEF\xBB\xBF\xE9",
         u"\u00EF\u00BB\u00BF\u00E9"_qs},
        {"nothing", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeTextFileBytes(c.bytes), c.text) << c.what;
}

TEST(SetsFileEncoding, WrittenInTheCodePageOnlyWhenItReadsBackTheSame) {
    EXPECT_EQ(setsFileBytes({"hi", "peter"}, {"hello", "pete"}),
              QByteArray("hi::hello\r\npeter::pete\r\n"));
    // No sets give no bytes at all, not even a mark.
    EXPECT_EQ(setsFileBytes({}, {}), QByteArray());
    EXPECT_EQ(setsFileBytes({u"caf\u00E9"_qs}, {u"\u20AC"_qs}), QByteArray("caf\xE9::\x80\r\n"));

    // Texts the code page cannot hold, or whose code-page bytes the reader
    // would take for UTF-8 or UTF-16, go as UTF-16 with its mark.
    const QString outside = u"\u03A9"_qs;         // no place in the code page
    const QString lookalike = u"\u00C3\u00A9"_qs; // bytes C3 A9: valid UTF-8
    const QString thorn = u"\u00FEorn"_qs;        // first byte FE
    for (const QString& find : {outside, lookalike, thorn}) {
        const QByteArray bytes = setsFileBytes({find}, {"x"});
        // The fallback is UTF-16 little endian with the FF FE mark, and it decodes back to the
        // same text.
        EXPECT_EQ(bytes, utf16Le(find + "::x\r\n")) << find.toStdString();
        EXPECT_EQ(decodeTextFileBytes(bytes), find + "::x\r\n");
    }
}

TEST(ReadTextFile, NothingToReadGivesEmptyTextAndAFolderFails) {
    QTemporaryDir dir;
    // A missing file and an empty name both read as empty text.
    EXPECT_EQ(ReadTextFile(dir.filePath("missing.txt")), "");
    EXPECT_EQ(ReadTextFile(""), "");
    writeBytes(dir.filePath("empty.txt"), "");
    EXPECT_EQ(ReadTextFile(dir.filePath("empty.txt")), "");
    writeBytes(dir.filePath("sets.txt"), utf16Le("hi::hello\r\n"));
    EXPECT_EQ(ReadTextFile(dir.filePath("sets.txt")), "hi::hello\r\n");
    // Only a path that exists but cannot be read as a file, here a folder, throws a Failure.
    EXPECT_THROW(ReadTextFile(dir.path()), Failure);
}

TEST(ParseSetLines, LineRule) {
    using Sets = QList<FindReplaceSet>;
    // Each line is cut at every separator and only the first two pieces are kept. A line with no
    // separator, a blank line and the empty piece after the last line feed give no set. A lone CR
    // is dropped, so "hello\rpeter" becomes hellopeter. ":::" cut at "::" gives "" and ":".
    const struct {
        const char* what;
        QString text, separator;
        Sets sets;
    } cases[] = {
        {"CR LF lines", "hi::hello\r\npeter::pete\r\n", "::", {{"hi", "hello"}, {"peter", "pete"}}},
        {"LF lines", "hi::hello\npeter::pete\n", "::", {{"hi", "hello"}, {"peter", "pete"}}},
        {"CR alone joins the lines", "hi::hello\rpeter::pete\r", "::", {{"hi", "hellopeter"}}},
        {"blank, title and last empty line add nothing",
         "Sets\r\n\r\na::b\r\n\r\n",
         "::",
         {{"a", "b"}}},
        {"further pieces are dropped", "a::b::c", "::", {{"a", "b"}}},
        {"empty texts", "::\nx::\n::y", "::", {{"", ""}, {"x", ""}, {"", "y"}}},
        {"nothing trimmed", " a  :: b ", "::", {{" a  ", " b "}}},
        {"comma", "hi,hello\na,b,c", ",", {{"hi", "hello"}, {"a", "b"}}},
        {"one space", "a b c", " ", {{"a", "b"}}},
        {"separator is case-sensitive", "axb", "X", {}},
        {"three colons with ::", ":::", "::", {{"", ":"}}},
        {"empty separator finds nothing", "a::b", "", {}},
        {"empty text", "", "::", {}},
    };
    for (const auto& c : cases) {
        const Sets sets = ParseSetLines(c.text, c.separator);
        ASSERT_EQ(sets.size(), c.sets.size()) << c.what;
        for (qsizetype i = 0; i < sets.size(); ++i) {
            EXPECT_EQ(sets[i].find, c.sets[i].find) << c.what;
            EXPECT_EQ(sets[i].replace, c.sets[i].replace) << c.what;
        }
    }
}

TEST(ParseSetLines, UnicodeFileGivesTheSameSetsAsItsCodePageTwin) {
    const QByteArray plain = "hi::hello\r\nM\xFCller::Miller\r\n";
    const QString text = decodeTextFileBytes(plain);
    const QList<FindReplaceSet> fromPlain = ParseSetLines(text, "::");
    const QList<FindReplaceSet> fromUnicode =
        ParseSetLines(decodeTextFileBytes(utf16Le(text)), "::");
    // The UTF-16 copy of the same text gives the same sets.
    EXPECT_EQ(fromPlain, fromUnicode);
    ASSERT_EQ(fromUnicode.size(), 2);
    EXPECT_EQ(fromUnicode[0].find, "hi"); // the byte-order mark is not part of it
    EXPECT_EQ(fromUnicode[1].find, u"M\u00FCller"_qs);
}

namespace {

// Save Sets on the main window.
struct SaveSets : ::testing::Test {
    TestContext t;
    // Declared after t, so the form is built from a context that already exists.
    Form1 form{t.context()};
    QString path(const QString& name) { return t.dir.filePath(name); }
    void addSets(const QList<FindReplaceSet>& sets) {
        for (const auto& set : sets)
            form.setsList().append(set.find, set.replace);
    }
};

// Label and pattern pairs separated by |, with a trailing |; each save dialog must receive this
// exact filter.
const QString kSaveFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";

} // namespace

TEST_F(SaveSets, WritesOneLinePerSetUnderTheNameExactlyAsChosen) {
    addSets({{"hi", "hello"}, {"peter", "pete"}});
    t.dialogs.answerSave(path("sets"));
    // PushButton9 saves. The name given in the dialog is used exactly, with no .txt added.
    control<QPushButton>(form, "PushButton9")->click();
    ASSERT_EQ(t.dialogs.calls().size(), 1);
    EXPECT_EQ(t.dialogs.calls()[0].title, "Save");
    EXPECT_EQ(t.dialogs.calls()[0].filter, kSaveFilter);
    EXPECT_EQ(readBytes(path("sets")), QByteArray("hi::hello\r\npeter::pete\r\n"));
    EXPECT_FALSE(QFile::exists(path("sets.txt")));
    // Saving leaves the list unchanged.
    EXPECT_EQ(form.setsList().count(), 2);
}

TEST_F(SaveSets, EmptyListGivesAZeroByteFileAndCancelWritesNothing) {
    t.dialogs.answerSave(path("none.txt"));
    control<QPushButton>(form, "PushButton9")->click();
    ASSERT_TRUE(QFile::exists(path("none.txt")));
    // An empty list still creates the file, with zero bytes.
    EXPECT_EQ(QFileInfo(path("none.txt")).size(), 0);

    addSets({{"a", "b"}});
    t.dialogs.answerSave(QString()); // Cancel
    control<QPushButton>(form, "PushButton9")->click();
    // Cancel still shows the dialog, but creates nothing: only none.txt exists afterwards.
    EXPECT_EQ(t.dialogs.calls().size(), 2);
    EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files).filter(".txt"), QStringList{"none.txt"});
}

TEST_F(SaveSets, AsksBeforeOverwritingAndNoLeavesTheFileUntouched) {
    addSets({{"new", "sets"}});
    writeBytes(path("old.txt"), "old::content\r\n");
    const QString question = "Are you sure you wish to overwrite " + path("old.txt") + " ?";

    t.dialogs.answerSave(path("old.txt")).answerQuestion(false);
    control<QPushButton>(form, "PushButton9")->click();
    EXPECT_EQ(readBytes(path("old.txt")), QByteArray("old::content\r\n"));
    ASSERT_EQ(t.dialogs.calls().size(), 2); // no other name is asked for
    EXPECT_EQ(t.dialogs.calls()[1].kind, ScriptedDialogs::Kind::Question);
    EXPECT_EQ(t.dialogs.calls()[1].text, question);
    EXPECT_EQ(t.dialogs.calls()[1].title, applicationTitle());

    t.dialogs.answerSave(path("old.txt")).answerQuestion(true);
    control<QPushButton>(form, "PushButton9")->click();
    EXPECT_EQ(readBytes(path("old.txt")), QByteArray("new::sets\r\n"));
}

TEST_F(SaveSets, FileThatCannotBeCreatedIsReportedAndTheListStays) {
    addSets({{"a", "b"}});
    const QString target = path("no such folder/sets.txt");
    // The missing folder gives "Path not found" with native separators, reported for the save
    // handler with number 104.
    t.dialogs.answerSave(target).expectMessage();
    control<QPushButton>(form, "PushButton9")->click();
    ASSERT_EQ(t.dialogs.messageTexts().size(), 1);
    EXPECT_EQ(t.dialogs.messageTexts()[0],
              errorReportText("Path not found: " + QDir::toNativeSeparators(target),
                              "Gridmend2021/08/31.Form1.PushButton9_Click", 104));
    EXPECT_EQ(form.setsList().count(), 1);

    // A name that is a folder cannot be written either.
    t.dialogs.clear();
    // A folder with a file-like name: the overwrite question is answered Yes, and then writing
    // fails with an access error.
    QDir().mkpath(path("folder.txt"));
    t.dialogs.answerSave(path("folder.txt")).answerQuestion(true).expectMessage();
    control<QPushButton>(form, "PushButton9")->click();
    ASSERT_EQ(t.dialogs.messageTexts().size(), 1);
    EXPECT_EQ(
        t.dialogs.messageTexts()[0],
        errorReportText("Path/File access error: " + QDir::toNativeSeparators(path("folder.txt")),
                        "Gridmend2021/08/31.Form1.PushButton9_Click", 104));
}

TEST_F(SaveSets, SavedSetsLoadBackTheSame) {
    using Sets = QList<FindReplaceSet>;
    // Spaces, empty texts and characters outside the code page must come back the same. A find
    // text containing :: is cut again on loading, so only its first two pieces return.
    const struct {
        const char* what;
        Sets saved, loaded;
    } cases[] = {
        {"spaces",
         {{" hi ", "hello there"}, {"a b", " "}, {"x", "y z "}},
         {{" hi ", "hello there"}, {"a b", " "}, {"x", "y z "}}},
        {"empty texts", {{"", ""}, {"", "x"}, {"x", ""}}, {{"", ""}, {"", "x"}, {"x", ""}}},
        {"code page", {{u"M\u00FCller"_qs, u"\u20AC 5"_qs}}, {{u"M\u00FCller"_qs, u"\u20AC 5"_qs}}},
        {"non-Latin",
         {{u"\u0414\u043E\u043C"_qs, u"\u5BB6"_qs}, {"plain", "text"}},
         {{u"\u0414\u043E\u043C"_qs, u"\u5BB6"_qs}, {"plain", "text"}}},
        {"looks like UTF-8", {{u"\u00C3\u00A9"_qs, "e"}}, {{u"\u00C3\u00A9"_qs, "e"}}},
        {"\":: inside a text", {{"a::b", "c"}}, {{"a", "b"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        form.setsList().clear();
        addSets(c.saved);
        const QString name = path(QString("round%1.txt").arg(++n));
        t.dialogs.answerSave(name);
        control<QPushButton>(form, "PushButton9")->click();
        // Cleared, so the list afterwards holds only what was loaded from the file.
        form.setsList().clear();

        // Form2 loads the file named in Text1, split at the separator in Text2, when PushButton1
        // is pressed, and appends the sets to the main window's list.
        Form2 dialog(form);
        control<QLineEdit>(dialog, "Text2")->setText("::");
        control<QLineEdit>(dialog, "Text1")->setText(name);
        control<QPushButton>(dialog, "PushButton1")->click();
        Sets loaded;
        for (int k = 0; k < form.setsList().count(); ++k)
            loaded.append({form.setsList().findText(k), form.setsList().replaceText(k)});
        EXPECT_EQ(loaded, c.loaded) << c.what;
    }
    // No error message arose in any of the cases.
    EXPECT_TRUE(t.dialogs.messageTexts().isEmpty());
}
