// The ways tessaline-batch is told which files to take: a list read from a
// file or standard input, and one shard of a list shared by several machines.
#include "QtPrinters.h"
#include "batch/FileListSource.h"
#include "batch/Shard.h"
#include "core/Failure.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

QString shardFailure(const QString& text) {
    try {
        parseShard(text);
    } catch (const Failure& failure) {
        return failure.description();
    }
    return "<accepted>";
}

QStringList numbered(int count) {
    QStringList files;
    for (int i = 1; i <= count; ++i)
        files << QStringLiteral("/data/f%1.ods").arg(i, 3, 10, QLatin1Char('0'));
    return files;
}

} // namespace

TEST(Shards, ReadKOfN) {
    EXPECT_EQ(parseShard("1/1"), (Shard{1, 1}));
    EXPECT_EQ(parseShard("3/8"), (Shard{3, 8}));
    EXPECT_EQ(parseShard("8/8"), (Shard{8, 8}));
    for (const QString bad : {"0/4", "5/4", "1/0", "2", "2/", "/4", "a/b", "1/4/2", "-1/4", "1.5/4",
                              "99999999999/99999999999", ""})
        EXPECT_EQ(shardFailure(bad),
                  "--shard needs K/N with 1 <= K <= N, such as 2/8, not \"" + bad + "\"")
            << bad.toStdString();
}

TEST(Shards, TheShardsAreDisjointAndMakeTheWholeList) {
    const int shards = 4;
    for (const int length : {0, 1, 3, 4, 5, 11, 100}) { // shorter than, equal to, longer than N
        const QStringList list = numbered(length);
        QStringList together;
        QSet<QString> seen;
        qsizetype smallest = length;
        qsizetype largest = 0;
        for (int shard = 1; shard <= shards; ++shard) {
            const QStringList files = filesOfShard(list, Shard{shard, shards});
            for (const QString& file : files) {
                EXPECT_FALSE(seen.contains(file)) << file.toStdString() << " in two shards";
                seen.insert(file);
            }
            together << files;
            smallest = std::min(smallest, files.size());
            largest = std::max(largest, files.size());
        }
        EXPECT_EQ(sortedForShards(together), list) << length << " files";
        EXPECT_LE(largest - smallest, 1) << length << " files";
    }
    // Shard 2 of 3 takes every third file, starting with the second.
    EXPECT_EQ(filesOfShard(numbered(7), Shard{2, 3}),
              (QStringList{"/data/f002.ods", "/data/f005.ods"}));
    EXPECT_EQ(filesOfShard(numbered(3), Shard{1, 1}), numbered(3));
}

TEST(Shards, EveryMachineSortsTheSameWay) {
    // Plain character order: upper case before lower case, no locale rules.
    EXPECT_EQ(sortedForShards({"/d/b.ods", "/d/B.ods", "/d/a b.ods", "/d/ä.ods", "/d/a.ods"}),
              (QStringList{"/d/B.ods", "/d/a b.ods", "/d/a.ods", "/d/b.ods", "/d/ä.ods"}));
}

TEST(FileLists, SplitByLinesOrByNul) {
    const auto paths = [](const FileList& list) {
        EXPECT_TRUE(list.undecodable.isEmpty());
        return list.paths;
    };
    EXPECT_EQ(paths(splitFileList("/a/x.ods\n/b/y z.ods\r\n\n/c/ü.ods", false)),
              (QStringList{"/a/x.ods", "/b/y z.ods", "/c/ü.ods"}));
    static const char nulSeparated[] = "/a/line\nbreak.ods\0/b/cr\r.ods\0\0";
    EXPECT_EQ(paths(splitFileList(QByteArray(nulSeparated, sizeof nulSeparated - 1), true)),
              (QStringList{"/a/line\nbreak.ods", "/b/cr\r.ods"}));
    EXPECT_TRUE(paths(splitFileList("", false)).isEmpty());
    EXPECT_TRUE(paths(splitFileList("\n\r\n", false)).isEmpty());
}

TEST(FileLists, ANameThatDoesNotDecodeIsKeptAsItsBytes) {
    const FileList list = splitFileList("/a/ok.ods\n/a/bad\xff.ods\n", false);
    EXPECT_EQ(list.paths, QStringList{"/a/ok.ods"});
    EXPECT_EQ(list.undecodable, QList<QByteArray>{"/a/bad\xff.ods"});
}

TEST(FileLists, ReadFromAFile) {
    QTemporaryDir root;
    QFile list(root.filePath("list.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("/x/1.ods\n/x/2.ods\n");
    list.close();
    EXPECT_EQ(readFileListSource(list.fileName()), "/x/1.ods\n/x/2.ods\n");
    try {
        readFileListSource(root.filePath("none.txt"));
        ADD_FAILURE() << "a missing list was read";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.description(), "The list of files " + root.filePath("none.txt") +
                                             " could not be read: No such file or directory.");
    }
}
