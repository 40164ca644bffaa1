// What `cmake --install` puts under a prefix, checked on an install of this
// build into a temporary folder: every file in its place, the desktop's
// validators content, the manual pages in step with the programs, and the
// installed programs finding their program folder, also once moved.
#include "InstalledTree.h"
#include "QtPrinters.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tess::test;

namespace {

struct InstalledFiles : ::testing::Test {
    QTemporaryDir root;
    QString prefix = root.filePath("prefix");

    void SetUp() override { installInto(prefix); }
    QString installed(const QString& relative) const { return prefix + "/" + relative; }
    QString manPage(const QString& name) const {
        return installed(TESSALINE_INSTALL_MANDIR "/man1/" + name + ".1.gz");
    }
    // The text of an installed manual page's source.
    QString manPageSource(const QString& name) const {
        const ProgramRun unzip = runProgram("gzip", {"-dc", manPage(name)});
        EXPECT_EQ(unzip.exitCode, 0) << unzip.err.toStdString();
        return unzip.out;
    }
};

// The long options a text names, such as "--find" in "  --find TEXT".
QStringList longOptions(const QString& text) {
    QStringList options;
    const QRegularExpression option(R"((?<![\w-])--[a-z][a-z-]*)");
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        if (!options.contains(match.captured()))
            options << match.captured();
    options.sort();
    return options;
}

} // namespace

TEST_F(InstalledFiles, EveryFileInItsPlaceAndNothingElse) {
    EXPECT_EQ(filesBelow(prefix), expectedInstalledFiles());
    for (const char* program : {"tessaline", "tessaline-batch"})
        EXPECT_TRUE(
            QFileInfo(installed(TESSALINE_INSTALL_BINDIR "/" + QString(program))).isExecutable())
            << program;
}

TEST_F(InstalledFiles, MenuEntryAndAppStreamDataPassTheirValidators) {
    const QString id = TESSALINE_APP_ID;
    const ProgramRun desktop =
        runProgram("desktop-file-validate",
                   {installed(TESSALINE_INSTALL_DATADIR "/applications/" + id + ".desktop")});
    EXPECT_EQ(desktop.exitCode, 0);
    // Hints and warnings do not fail the validator; they fail this test.
    EXPECT_EQ(desktop.out + desktop.err, "");

    // The metainfo file, and what it names in the tree: the menu entry it
    // launches.
    const ProgramRun appstream =
        runProgram("appstreamcli", {"validate-tree", "--no-net", "--strict", prefix});
    EXPECT_EQ(appstream.exitCode, 0) << appstream.out.toStdString() << appstream.err.toStdString();
    EXPECT_TRUE(appstream.out.contains(id + ".metainfo.xml")) << appstream.out.toStdString();
}

TEST_F(InstalledFiles, ManualPagesFormatWithoutWarningsAndNameTheInstalledFolder) {
    for (const QString page : {"tessaline", "tessaline-batch"}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MANWIDTH", "80");
        environment.insert("LC_ALL", "C.UTF-8");
        const ProgramRun man = runProgram(
            "man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", manPage(page)}, environment);
        EXPECT_EQ(man.exitCode, 0) << page.toStdString();
        EXPECT_EQ(man.err, "") << page.toStdString();
        EXPECT_TRUE(manPageSource(page).contains(".TH " + page.toUpper() + " 1 "))
            << page.toStdString();
    }
    EXPECT_TRUE(
        manPageSource("tessaline").contains(installed(installedProgramFolder()) + "/Samples/"));
}

TEST_F(InstalledFiles, BatchManualPageDescribesEveryOptionOfItsHelp) {
    const ProgramRun help =
        runProgram(installed(TESSALINE_INSTALL_BINDIR "/tessaline-batch"), {"--help"});
    ASSERT_EQ(help.exitCode, 0);
    const QStringList helpOptions = longOptions(help.out);
    ASSERT_TRUE(helpOptions.contains("--find")) << help.out.toStdString();

    // The OPTIONS section of the page, with roff's escaped hyphens plain.
    QString page = manPageSource("tessaline-batch");
    page.replace("\\-", "-");
    const qsizetype start = page.indexOf("\n.SH OPTIONS\n");
    ASSERT_GE(start, 0);
    const QString options = page.mid(start, page.indexOf("\n.SH ", start + 1) - start);
    // Each option has its own paragraph, and no other option is described.
    QStringList described;
    const QRegularExpression paragraph(R"(\n\.TP\n[^\n]*?(--[a-z][a-z-]*))");
    for (const QRegularExpressionMatch& match : paragraph.globalMatch(options))
        described << match.captured(1);
    described.sort();
    EXPECT_EQ(described, helpOptions);
}

TEST_F(InstalledFiles, ProgramsFindTheirProgramFolderWhereverThePrefixLies) {
    const QString version = TESSALINE_VERSION;
    const auto expectVersions = [&](const QString& place) {
        // The programs see the folder they run from with its links resolved.
        const QString at = QFileInfo(place).canonicalFilePath();
        const ProgramRun window =
            runProgram(at + "/" TESSALINE_INSTALL_BINDIR "/tessaline", {"--version"});
        EXPECT_EQ(window.exitCode, 0);
        EXPECT_EQ(window.out, "Tessaline " + version + "\nProgram folder: " + at + "/" +
                                  installedProgramFolder() + "\n");
        const ProgramRun batch =
            runProgram(at + "/" TESSALINE_INSTALL_BINDIR "/tessaline-batch", {"--version"});
        EXPECT_EQ(batch.exitCode, 0);
        EXPECT_EQ(batch.out, "tessaline-batch " + version + "\n");
    };
    expectVersions(prefix);

    // A prefix moved elsewhere as a whole keeps working.
    const QString moved = root.filePath("moved");
    ASSERT_TRUE(QDir().rename(prefix, moved));
    expectVersions(moved);

    // The build tree's programs use the files beside them.
    const ProgramRun built = runProgram(TESSALINE_PROGRAM_DIR "/tessaline", {"--version"});
    EXPECT_EQ(built.out, "Tessaline " + version + "\nProgram folder: " +
                             QFileInfo(TESSALINE_PROGRAM_DIR).canonicalFilePath() + "\n");
}
