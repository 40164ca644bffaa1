// The LibreOffice bridge against the real office: replacing, storing, the
// reasons of refused loads, awkward paths.
#include "office_bridge_fixtures.h"

#include "engine/uno/LibreOfficeBridge.h"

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
    EXPECT_EQ(sheetTexts(ignoringCase),
              (QList<QStringList>{{"pear pie", "pear", "pear"},
                                  {"pear tree", "Pinepear"},
                                  {"no fruit here", "pearsauce"}}));

    const QString matchingCase = dir.filePath("matching case.ods");
    processFile(office, input, matchingCase, "apple", "pear", true);
    EXPECT_EQ(sheetTexts(matchingCase),
              (QList<QStringList>{{"Apple pie", "APPLE", "pear"},
                                  {"pear tree", "Pinepear"},
                                  {"no fruit here", "pearsauce"}}));
    EXPECT_EQ(office.officeStarts(), 1);
}
