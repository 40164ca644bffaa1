// The LibreOffice bridge against the real office: replacing, storing, the
// reasons of refused loads, awkward paths.
#include "office_bridge_fixtures.h"

#include "office/uno/LibreOfficeBridge.h"
#include "office/uno/OfficeErrorText.h"

#include <QTemporaryDir>

using namespace tess;
using namespace tess::test;
using tess::uno::LibreOfficeBridge;

namespace {

const QList<QStringList> fruitSheets{
    {"Apple pie", "APPLE", "apple"},
    {"apple tree", "Pineapple"},
    {"no fruit here", "applesauce"},
};

} // namespace

TEST(OfficeBridge, ReplacesOnEverySheetIgnoringOrMatchingCaseAndStoresOpenDocument) {
    QTemporaryDir dir;
    const QString flat = dir.filePath("fruit.fods");
    writeFlatSpreadsheet(flat, fruitSheets);
    LibreOfficeBridge office;

    // A plain copy first: the .ods the replacements start from.
    const QString input = dir.filePath("fruit.ods");
    processFile(office, flat, input);
    EXPECT_EQ(packageMember(input, "mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
    EXPECT_EQ(sheetTexts(input), fruitSheets);

    const QString ignoringCase = dir.filePath("ignoring case.ods");
    processFile(office, input, ignoringCase, "apple", "pear", false);
    EXPECT_EQ(packageMember(ignoringCase, "mimetype"),
              "application/vnd.oasis.opendocument.spreadsheet");
    EXPECT_EQ(sheetTexts(ignoringCase), (QList<QStringList>{{"pear pie", "pear", "pear"},
                                                            {"pear tree", "Pinepear"},
                                                            {"no fruit here", "pearsauce"}}));

    const QString matchingCase = dir.filePath("matching case.ods");
    processFile(office, input, matchingCase, "apple", "pear", true);
    EXPECT_EQ(sheetTexts(matchingCase), (QList<QStringList>{{"Apple pie", "APPLE", "pear"},
                                                            {"pear tree", "Pinepear"},
                                                            {"no fruit here", "pearsauce"}}));
    EXPECT_EQ(office.officeStarts(), 1);
}

TEST(OfficeBridge, RefusedLoadsTellTheirReasonAndTheOfficeGoesOn) {
    QTemporaryDir dir;
    const QString flat = dir.filePath("fruit.fods");
    writeFlatSpreadsheet(flat, fruitSheets);
    LibreOfficeBridge office;
    const QString good = dir.filePath("good.ods");
    processFile(office, flat, good);
    const QString locked = dir.filePath("locked.ods");
    processFile(office, flat, locked, {}, {}, false, calc8Store("secret"));

    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString truncated = dir.filePath("truncated.ods");
    QFile half(truncated);
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write(bytes.left(bytes.size() / 2));
    half.close();
    const QString garbage = dir.filePath("garbage.ods");
    QFile noise(garbage);
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write(QByteArray("PK\x03\x04", 4) + QByteArray(3000, '\x7f'));
    noise.close();

    const QString out = dir.filePath("out.ods");
    const struct {
        QString input;
        QString reason;
    } cases[] = {
        {locked, "The file is protected by a password."},
        {truncated, "The file is damaged or is not a spreadsheet."},
        {garbage, "The file is damaged or is not a spreadsheet."},
        {dir.filePath("missing.ods"), "The file could not be found."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf([&] { processFile(office, c.input, out); }), c.reason)
            << c.input.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(out));

    // A store that cannot write says so, and the document can still be closed.
    const OfficeRef desktop =
        office.createInstance(office.serviceManager(), "com.sun.star.frame.Desktop");
    const OfficeRef document =
        office.loadComponentFromURL(desktop, fileUrl(good), "_blank", 0, hiddenLoad());
    EXPECT_EQ(
        failureOf([&] { office.storeToURL(document, fileUrl("/proc/out.ods"), calc8Store()); }),
        "LibreOffice could not store the document as /proc/out.ods: the file could not be "
        "written (error 0xc10).");
    office.close(document, true);

    // An object of the wrong kind is refused plainly, and the office goes on.
    EXPECT_EQ(failureOf([&] { office.storeToURL(desktop, fileUrl(out), calc8Store()); }),
              "The office object passed is not a document.");
    EXPECT_EQ(failureOf([&] { office.createInstance(office.serviceManager(), "no.such.Service"); }),
              "LibreOffice does not know the service no.such.Service.");

    // A file another office holds open (or held when it died) still loads,
    // and the office leaves no lock file of its own.
    const QString lock = dir.filePath(".~lock.good.ods#");
    QFile lockFile(lock);
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    lockFile.write("Someone Else,otherhost,someone,01.01.2026 09:00,"
                   "file:///home/someone/.config/libreoffice/4;");
    lockFile.close();
    processFile(office, good, out, "apple", "pear");
    EXPECT_EQ(sheetTexts(out)[0], (QStringList{"pear pie", "pear", "pear"}));
    EXPECT_EQ(QDir(dir.path()).entryList({".~lock*"}, QDir::Files | QDir::Hidden),
              QStringList{".~lock.good.ods#"});
    EXPECT_EQ(office.officeStarts(), 1);
}

TEST(OfficeBridge, PathsWithSpacesHashPercentAndLettersBeyondAscii) {
    QTemporaryDir root;
    const QDir dir(root.filePath("in #1 50% Größe"));
    ASSERT_TRUE(dir.mkpath("."));
    const QString flat = dir.filePath("Préis #2 %41 año ø.fods");
    writeFlatSpreadsheet(flat, fruitSheets);
    const QString output = dir.filePath("Ergebnis %41 #3 ü.ods");
    LibreOfficeBridge office;
    processFile(office, flat, output, "apple", "pear");
    EXPECT_EQ(sheetTexts(output)[1], (QStringList{"pear tree", "Pinepear"}));
    // Nothing went to a name the escapes would make ("%41" read as "A").
    EXPECT_EQ(dir.entryList(QDir::Files, QDir::Name),
              (QStringList{"Ergebnis %41 #3 ü.ods", "Préis #2 %41 año ø.fods"}));
}

TEST(OfficeBridge, MissingObjectsAndAMissingOfficeFailClearly) {
    QTemporaryDir dir;
    uno::OfficeOptions options;
    options.officeLocation = dir.filePath("nowhere");
    LibreOfficeBridge office(options);
    const QString missing = failureOf([&] { office.serviceManager(); });
    EXPECT_TRUE(missing.startsWith("LibreOffice was not found at the configured location"))
        << missing.toStdString();
    EXPECT_TRUE(missing.contains(dir.filePath("nowhere"))) << missing.toStdString();

    // What an earlier failed step left behind.
    EXPECT_EQ(failureOf([&] { office.storeToURL(nullptr, fileUrl(dir.filePath("x.ods")), {}); }),
              "There is no document to work with: an earlier step failed.");
    EXPECT_EQ(failureOf([&] {
                  office.createInstance(std::make_shared<OfficeObject>(),
                                        "com.sun.star.frame.Desktop");
              }),
              "There is no service manager to work with: an earlier step failed.");
    EXPECT_EQ(office.officeProcessId(), 0);
}

TEST(OfficeBridge, OfficeErrorMessagesAreMadeReadable) {
    const struct {
        const char* message;
        const char* readable;
    } cases[] = {
        {"SfxBaseModel::impl_store <file:///proc/out.ods> failed: 0xc10(Error Area:Io Class:Write "
         "Code:16) at ./sfx2/source/doc/sfxbasemodel.cxx:3207 at "
         "./sfx2/source/doc/sfxbasemodel.cxx:1783",
         "the file could not be written (error 0xc10)"},
        {"SfxBaseModel::impl_store <file:///x.ods> failed: 0x81a(Error Area:Io Class:Parameter "
         "Code:26) at ./sfx2/source/doc/sfxbasemodel.cxx:3207",
         "the office did not accept the arguments (error 0x81a)"},
        {"failed: 0x4711(Error Area:Io Class:Whatever Code:1)",
         "the office reported an error (error 0x4711)"},
        {"Unsupported URL <file:///x.ods>: \"type detection failed\" at "
         "./framework/source/loadenv/loadenv.cxx:175",
         "Unsupported URL <file:///x.ods>: \"type detection failed\""},
        {"  plain words  ", "plain words"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uno::describeOfficeError(c.message), c.readable) << c.message;
}
