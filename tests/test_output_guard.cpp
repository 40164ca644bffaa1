// Where a run may store a processed copy: never over another listed file or
// a copy it wrote earlier, over the file itself only when allowed; two names
// of one file (a linked folder, a hard link, "..") are one file.
#include "QtPrinters.h"
#include "engine/OutputGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using tess::OutputGuard;

namespace {

class Guard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* folder : {"in", "out", "other", "spare"})
            ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        for (const char* file : {"in/a.ods", "in/a.xlsx", "in/A.ods", "other/a.xlsx"})
            touch(file);
        ASSERT_TRUE(QFile::link(path("in"), path("linked-in")));
        ASSERT_TRUE(QFile::link(path("out"), path("linked-out")));
        // A second name of in/a.ods.
        ASSERT_EQ(::link(QFile::encodeName(path("in/a.ods")).constData(),
                         QFile::encodeName(path("other/a.ods")).constData()),
                  0);
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    QStringList paths(const QStringList& relative) const {
        QStringList result;
        for (const QString& name : relative)
            result << path(name);
        return result;
    }
    void touch(const QString& relative) {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(relative.toUtf8()); // each file its own content
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(Guard, ACopyMayNotReplaceAnotherListedFileNorItselfUnlessAllowed) {
    const QString inPlace = QStringLiteral("is in the output folder; use --in-place to replace it");
    const QString overListed =
        QStringLiteral("would overwrite the listed file ") + path("in/a.ods");
    const struct {
        const char* what;
        bool mayReplaceInputs;
        const char* file;
        const char* output;
        QStringList listed;
        QString refusal; // the exact text; empty when the copy may be stored
        bool itself;
    } cases[] = {
        {"another folder", false, "in/a.ods", "out/a.ods", {"in/a.ods"}, "", false},
        {"itself, allowed", true, "in/a.ods", "in/a.ods", {"in/a.ods"}, "", true},
        {"itself, not allowed", false, "in/a.ods", "in/a.ods", {"in/a.ods"}, inPlace, true},
        {"itself through '..'", false, "in/a.ods", "out/../in/a.ods", {"in/a.ods"}, inPlace, true},
        {"itself through a linked folder",
         false,
         "in/a.ods",
         "linked-in/a.ods",
         {"in/a.ods"},
         inPlace,
         true},
        // Its second listing is still itself, not another file.
        {"itself listed twice",
         true,
         "in/a.ods",
         "linked-in/a.ods",
         {"in/a.ods", "linked-in/a.ods"},
         "",
         true},
        {"another listed file",
         true,
         "in/a.xlsx",
         "in/a.ods",
         {"in/a.xlsx", "in/a.ods"},
         overListed,
         false},
        {"another listed file, not allowed either",
         false,
         "in/a.xlsx",
         "in/a.ods",
         {"in/a.xlsx", "in/a.ods"},
         overListed,
         false},
        {"another listed file through a linked folder",
         true,
         "in/a.xlsx",
         "linked-in/a.ods",
         {"in/a.xlsx", "in/a.ods"},
         overListed,
         false},
        {"a hard link of another listed file",
         true,
         "other/a.xlsx",
         "other/a.ods",
         {"other/a.xlsx", "in/a.ods"},
         overListed,
         false},
        {"a listed file of the same name elsewhere",
         true,
         "in/a.xlsx",
         "out/a.ods",
         {"in/a.xlsx", "in/a.ods"},
         "",
         false},
        // Names that differ in case are two files where the file system says so.
        {"a name in another case",
         true,
         "in/a.xlsx",
         "in/A.ods",
         {"in/a.xlsx", "in/a.ods"},
         "",
         false},
        {"itself in another case", false, "in/a.ods", "in/A.ods", {"in/a.ods"}, "", false},
        {"not yet there in another case",
         true,
         "in/a.xlsx",
         "in/A.ODS",
         {"in/a.xlsx", "in/a.ods"},
         "",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OutputGuard guard(c.mayReplaceInputs);
        const QString file = path(c.file);
        const QString output = path(c.output);

        EXPECT_EQ(guard.refusal(file, output, paths(c.listed)), c.refusal);
        EXPECT_EQ(guard.replacesItself(file, output), c.itself);
    }
}

TEST_F(Guard, ACopyMayNotReplaceACopyWrittenEarlierInTheRun) {
    const QString overFirst = QStringLiteral("would overwrite the result of ") + path("in/a.ods");
    const struct {
        const char* what;
        bool writtenBeforeStored; // told before the copy is on disk
        const char* output;
        QString refusal;
    } cases[] = {
        {"the same name", false, "out/a.ods", overFirst},
        {"the same name, told early", true, "out/a.ods", overFirst},
        {"through a linked folder", false, "linked-out/a.ods", overFirst},
        {"through a linked folder, told early", true, "linked-out/a.ods", overFirst},
        {"through '..'", true, "in/../out/a.ods", overFirst},
        {"another name", false, "out/b.ods", ""},
        {"the same name in another folder", false, "spare/a.ods", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("out/a.ods"));
        OutputGuard guard;
        if (c.writtenBeforeStored) {
            guard.written(path("in/a.ods"), path("out/a.ods"));
            touch("out/a.ods");
        } else {
            touch("out/a.ods");
            guard.written(path("in/a.ods"), path("out/a.ods"));
        }

        EXPECT_EQ(guard.refusal(path("other/a.xlsx"), path(c.output),
                                paths({"in/a.ods", "other/a.xlsx"})),
                  c.refusal);
    }
}

TEST_F(Guard, AWrittenCopyIsKnownByTheFileItBecameUnderAnotherName) {
    // A hard link made after the copy was stored: only the file's identity
    // ties the two names together.
    OutputGuard guard;
    touch("out/a.ods");
    guard.written(path("in/a.ods"), path("out/a.ods"));
    ASSERT_EQ(::link(QFile::encodeName(path("out/a.ods")).constData(),
                     QFile::encodeName(path("other/b.ods")).constData()),
              0);

    EXPECT_EQ(guard.refusal(path("in/b.xlsx"), path("other/b.ods"), paths({"in/a.ods"})),
              "would overwrite the result of " + path("in/a.ods"));
}
