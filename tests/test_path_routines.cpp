#include "core/Failure.h"
#include "core/PathRoutines.h"
#include "core/WaitSeconds.h"
#include "engine/OutputFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tess;

namespace {

const QChar Backslash = QLatin1Char('\\');

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(PathRoutines, GetExtensionSearchesTheWholePath) {
    const std::pair<QString, QString> cases[] = {
        {R"(C:\in\Prices.sxc)", "sxc"},
        {R"(C:\in\Prices)", R"(C:\in\Prices)"},
        {R"(C:\my.dir\Prices)", R"(dir\Prices)"},
        {".ods", ".ods"},
        {"a.", ""},
        {"", ""},
        {"/home/u/my.dir/Prices", "dir/Prices"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(GetExtension(path), expected) << path.toStdString();
}

TEST(PathRoutines, GetFileNameTakesTextAfterLastSeparator) {
    EXPECT_EQ(GetFileName(R"(C:\in\Prices.sxc)", Backslash), "Prices.sxc");
    EXPECT_EQ(GetFileName("Prices.sxc", Backslash), "Prices.sxc");
    EXPECT_EQ(GetFileName(R"(C:\in\)", Backslash), "");
    EXPECT_EQ(GetFileName("/in/Prices.sxc"), "Prices.sxc");
    EXPECT_EQ(GetFileName("Prices.sxc"), "Prices.sxc");
}

TEST(PathRoutines, CollapseSeparatorsKeepsTheBackslashRules) {
    const std::pair<QString, QString> cases[] = {
        {R"(D:\\Prices.sxw)", R"(D:\Prices.sxw)"},
        {R"(D:\out\\\Prices.sxw)", R"(D:\out\\Prices.sxw)"},               // three become two
        {R"(D:\out\\\\Prices.sxw)", R"(D:\out\\Prices.sxw)"},              // four become two
        {R"(\\server\share\\Prices.sxw)", R"(\\server\share\Prices.sxw)"}, // network path
        {R"(\\\server\share)", R"(\\server\share)"},                       // leading run of three
        {R"(\in\Prices.sxw)", R"(\\in\Prices.sxw)"},                       // single leading one
        {R"(\\\\)", R"(\\)"},                                              // separators only
        {R"(\)", R"(\\)"},
        {"", ""},
        {R"(C:\in\Prices.sxc)", R"(C:\in\Prices.sxc)"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(CollapseSeparators(path, Backslash), expected) << path.toStdString();
}

TEST(PathRoutines, CollapseBackslashesUsesThePlatformSeparator) {
    // No network paths here: a leading run is the root.
    EXPECT_EQ(CollapseBackslashes("/out//Prices.ods"), "/out/Prices.ods");
    EXPECT_EQ(CollapseBackslashes("///out/Prices.ods"), "/out/Prices.ods");
    EXPECT_EQ(CollapseBackslashes("/" + QString("/") + "Prices.ods"), "/Prices.ods");
    EXPECT_EQ(CollapseBackslashes("///"), "/");
    EXPECT_EQ(CollapseBackslashes("out//Prices.ods"), "out/Prices.ods");
    EXPECT_EQ(CollapseBackslashes("out///Prices.ods"), "out//Prices.ods");
    // A backslash is an ordinary character here.
    EXPECT_EQ(CollapseBackslashes(R"(out\\x)"), R"(out\\x)");
}

TEST(PathRoutines, FolderExistsOnlyForFolders) {
    QTemporaryDir dir;
    writeFile(dir.filePath("file.ods"), "x");
    EXPECT_TRUE(FolderExists(dir.path()));
    EXPECT_TRUE(FolderExists(dir.path() + "/"));
    EXPECT_FALSE(FolderExists(dir.filePath("file.ods")));
    EXPECT_FALSE(FolderExists(dir.filePath("missing")));
    EXPECT_FALSE(FolderExists(""));
}

TEST(PathRoutines, DeleteFileQuietlyRemovesOrdinaryAndReadOnlyFilesAndIgnoresMissingOnes) {
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.ods");
    const QString readOnly = dir.filePath("readonly.ods");
    writeFile(plain, "x");
    writeFile(readOnly, "x");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);

    DeleteFileQuietly(plain);
    DeleteFileQuietly(readOnly);
    DeleteFileQuietly(dir.filePath("missing.ods"));

    EXPECT_FALSE(QFile::exists(plain));
    EXPECT_FALSE(QFile::exists(readOnly));
    EXPECT_THROW(ForceDeleteFile(dir.filePath("missing.ods")), Failure);
}

TEST(PathRoutines, WaitSecondsWaitsWhileEventsAreHandled) {
    bool handled = false;
    QTimer::singleShot(20, [&] { handled = true; });
    QElapsedTimer clock;
    clock.start();
    WaitSeconds(0.25);
    EXPECT_GE(clock.elapsed(), 240);
    EXPECT_TRUE(handled);
}

TEST(PathRoutines, FileUrlEscapesWhatUrlsReserve) {
    const QString paths[] = {
        "/tmp/in/Prices.sxc",
        "/tmp/a b/#1 50% ?.ods",
        "/tmp/%41.ods", // must not turn into A.ods
        QString::fromUtf8("/tmp/Zürich Ærø/ñ.ods"),
    };
    for (const QString& path : paths) {
        const QString url = FileUrl(path);
        EXPECT_TRUE(url.startsWith("file:///")) << url.toStdString();
        EXPECT_FALSE(url.contains('#') || url.contains('?') || url.contains(' '))
            << url.toStdString();
        EXPECT_EQ(QUrl(url, QUrl::StrictMode).toLocalFile(), path) << url.toStdString();
    }
    EXPECT_EQ(FileUrl("/tmp/%41.ods"), "file:///tmp/%2541.ods");
    EXPECT_EQ(FileUrl("//tmp//x.ods"), "file:///tmp//x.ods");
    EXPECT_EQ(FileUrl("rel/x.ods"),
              QUrl::fromLocalFile(QDir::currentPath() + "/rel/x.ods").toString(QUrl::FullyEncoded));
}

TEST(OutputFiles, OnlyTheTrailingExtensionIsExchanged) {
    const std::pair<QString, QString> cases[] = {
        {"Prices.sxc", "Prices.ods"},         {"Prices.ods", "Prices.ods"},
        {"sxc prices.sxc", "sxc prices.ods"}, {"odsods.ods", "odsods.ods"},
        {"my.sxw.stc", "my.sxw.ods"},         {"Prices", "Prices.ods"},
        {".hidden", ".hidden.ods"},           {"a.", "a.ods"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(FinalOutputName(name), expected) << name.toStdString();
}

TEST(OutputFiles, FolderOfPath) {
    EXPECT_EQ(FolderOfPath("/out/Prices.ods"), "/out");
    EXPECT_EQ(FolderOfPath("/Prices.ods"), "/");
    EXPECT_EQ(FolderOfPath("Prices.ods"), ".");
}

TEST(OutputFiles, TemporaryFileIsNewHiddenAndGoneUnlessMoved) {
    QTemporaryDir dir;
    QString first;
    {
        TemporaryOutput temporary;
        temporary.create(dir.path());
        first = temporary.path();
        EXPECT_TRUE(QFile::exists(first));
        EXPECT_TRUE(QFileInfo(first).fileName().startsWith(TemporaryOutput::namePrefix()));
        TemporaryOutput second;
        second.create(dir.path());
        EXPECT_NE(second.path(), first);
        second.discard();
        EXPECT_FALSE(second.isCreated());
    }
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QDir(dir.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST(OutputFiles, MoveOverReplacesEvenAReadOnlyFinalFile) {
    QTemporaryDir dir;
    const QString final = dir.filePath("Prices.ods");
    writeFile(final, "old");
    QFile::setPermissions(final, QFileDevice::ReadOwner);
    TemporaryOutput temporary;
    temporary.create(dir.path());
    writeFile(temporary.path(), "new");
    const QString stored = temporary.path();
    temporary.moveOver(final);
    EXPECT_EQ(readFile(final), "new");
    EXPECT_FALSE(QFile::exists(stored));
    temporary.discard(); // must not touch the moved file
    EXPECT_EQ(readFile(final), "new");
}

TEST(OutputFiles, FailuresAreClearAndLeaveFilesAlone) {
    QTemporaryDir dir;
    TemporaryOutput temporary;
    try {
        temporary.create(dir.filePath("missing"));
        ADD_FAILURE() << "created in a missing folder";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.description().startsWith("No temporary file could be created in " +
                                                     dir.filePath("missing") + ": "))
            << failure.description().toStdString();
    }

    // A folder in the way of the final name: the move fails, nothing changes.
    QDir(dir.path()).mkdir("Prices.ods");
    temporary.create(dir.path());
    writeFile(temporary.path(), "new");
    EXPECT_THROW(temporary.moveOver(dir.filePath("Prices.ods")), Failure);
    EXPECT_TRUE(QFileInfo(dir.filePath("Prices.ods")).isDir());
    EXPECT_TRUE(QFile::exists(temporary.path()));
    temporary.discard();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Prices.ods"});
}

TEST(OutputFiles, AFullDiskIsCalledSoWhateverTheFailureSaid) {
    // A file system with no room at all: the process information one.
    ASSERT_TRUE(DiskIsFull("/proc"));
    EXPECT_EQ(OutputFailure("/proc/Prices.ods", "error 0x20d"),
              "/proc/Prices.ods could not be written: the disk is full.");
    QTemporaryDir dir;
    EXPECT_FALSE(DiskIsFull(dir.path()));
    EXPECT_EQ(OutputFailure(dir.filePath("Prices.ods"), "error 0x20d"), "error 0x20d");
}
