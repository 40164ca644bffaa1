// Where the program reads its shipped files from: beside the executable in a
// build tree or a folder copy, share/tessaline in an install.
#include "QtPrinters.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

const QString installed = "../share/tessaline";

void makeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(ProgramFolder, BesideTheExecutableWhenItHoldsAShippedFileElseTheInstalledFolder) {
    struct Case {
        const char* name;
        QStringList files; // below the root; the executable lies in bin/
        QString expected;  // relative to the root
    };
    const Case cases[] = {
        {"build tree", {"bin/Samples/a.ods", "bin/HAND-M.CUR", "bin/drag.ico"}, "bin"},
        {"only the cursor beside it", {"bin/HAND-M.CUR", "share/tessaline/Samples/a.ods"}, "bin"},
        {"only the style sheet beside it", {"bin/x/o.cjs", "share/tessaline/HAND-M.CUR"}, "bin"},
        {"install", {"bin/other-program", "share/tessaline/Samples/a.ods"}, "share/tessaline"},
        {"empty installed folder", {"share/tessaline/"}, "share/tessaline"},
        {"files nowhere", {"bin/other-program"}, "bin"},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        QDir().mkpath(root.filePath("bin"));
        for (const QString& file : c.files)
            if (file.endsWith('/'))
                QDir().mkpath(root.filePath(file));
            else
                makeFile(root.filePath(file));
        const QString expected = QDir::cleanPath(root.filePath(c.expected));
        EXPECT_EQ(programFolderFor(root.filePath("bin"), installed), expected) << c.name;
        // The executable's folder as the system names it may end in a
        // separator or pass through "..".
        EXPECT_EQ(programFolderFor(root.filePath("bin/"), installed), expected) << c.name;
        EXPECT_EQ(programFolderFor(root.filePath("share/../bin"), installed), expected) << c.name;
    }
}
