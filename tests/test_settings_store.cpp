#include "QtPrinters.h"
#include "core/FileExists.h"
#include "core/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

TEST(SettingsStore, AbsentKeyGivesDefaultAndEmptyTextStaysEmpty) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Varnholt.conf");
    QSettingsStore store(file);
    EXPECT_EQ(store.read("Extension", "ods"), "ods");
    store.write("Extension", "");
    EXPECT_EQ(store.read("Extension", "ods"), "");
    store.write("Form2.Text2", " , ");
    store.write("Text3", "/a b/#%ü/");

    // Written at once: another store on the same file, as the next start of
    // the program, sees the values without any save.
    QSettingsStore next(file);
    EXPECT_EQ(next.read("Extension", "ods"), "");
    EXPECT_EQ(next.read("Form2.Text2", "::"), " , ");
    EXPECT_EQ(next.read("Text3", ""), "/a b/#%ü/");

    // Every value sits in the section "Tessaline".
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("[Tessaline]"));
}

TEST(FileExistsTest, TrueForFilesAndFoldersOnly) {
    QTemporaryDir dir;
    QFile file(dir.filePath("book.ods"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(FileExists(dir.filePath("book.ods")));
    EXPECT_TRUE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(dir.filePath("missing.ods")));
    EXPECT_FALSE(FileExists(QString()));
}
