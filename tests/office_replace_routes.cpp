// The two ways of replacing against the real LibreOffice: the dispatched
// replace-all and the document's own replaceAll on every sheet give the same
// workbook, and the document's way copes with sheets the dispatch cannot.
#include "office_bridge_fixtures.h"

#include "office/uno/LibreOfficeBridge.h"

#include <QTemporaryDir>

using namespace tess;
using namespace tess::test;
using tess::uno::LibreOfficeBridge;

namespace {

// Formulas (one naming a sheet, one a named range), a note, cell formats,
// mixed formatting inside a cell, a date, an empty cell inside the data, and
// letters in their full-width forms.
const char* const richWorkbook = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 xmlns:dc="http://purl.org/dc/elements/1.1/" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:style style:name="bold" style:family="table-cell"><style:text-properties fo:font-weight="bold" fo:color="#c00000"/></style:style>
 <style:style style:name="T1" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:table table:name="Apple Sheet">
 <table:table-row>
  <table:table-cell office:value-type="string"><text:p>Apple pie</text:p></table:table-cell>
  <table:table-cell table:style-name="bold" office:value-type="string"><text:p>APPLE bold</text:p></table:table-cell>
  <table:table-cell office:value-type="float" office:value="42"><text:p>42</text:p></table:table-cell>
 </table:table-row>
 <table:table-row>
  <table:table-cell table:formula="of:=CONCATENATE(&quot;apple&quot;;&quot; tart&quot;)" office:value-type="string" office:string-value="apple tart"><text:p>apple tart</text:p></table:table-cell>
  <table:table-cell table:formula="of:=[.C1]*2" office:value-type="float" office:value="84"><text:p>84</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><office:annotation><dc:creator>T</dc:creator><text:p>a note on apple</text:p></office:annotation><text:p>noted apple</text:p></table:table-cell>
 </table:table-row>
 <table:table-row>
  <table:table-cell office:value-type="string"><text:p>mixed <text:span text:style-name="T1">apple</text:span> here</text:p></table:table-cell>
  <table:table-cell table:formula="of:=SUM(AppleRange)" office:value-type="float" office:value="42"><text:p>42</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>wide ａｐｐｌｅ</text:p></table:table-cell>
 </table:table-row>
</table:table>
<table:table table:name="Second">
 <table:table-row>
  <table:table-cell table:formula="of:=$'Apple Sheet'.A1" office:value-type="string" office:string-value="Apple pie"><text:p>Apple pie</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>pineapple</text:p></table:table-cell>
  <table:table-cell/>
  <table:table-cell office:value-type="string"><text:p>after a gap</text:p></table:table-cell>
 </table:table-row>
 <table:table-row>
  <table:table-cell office:value-type="string"><text:p>nothing</text:p></table:table-cell>
  <table:table-cell office:value-type="date" office:date-value="2021-08-31"><text:p>2021-08-31</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>APPLE Apple apple</text:p></table:table-cell>
 </table:table-row>
</table:table>
<table:named-expressions><table:named-range table:name="AppleRange" table:base-cell-address="$'Apple Sheet'.$A$1" table:cell-range-address="$'Apple Sheet'.$C$1:.$C$1"/></table:named-expressions>
</office:spreadsheet></office:body></office:document>
)xml";

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Three sheets of 50,000 rows, small on disk: on each sheet 50 blocks of one
// row of its own ("apple <sheet>-<block>", a number) and 999 equal rows
// ("Apple pie", "pear", a number), which the file states once as repeated.
QByteArray largeWorkbook() {
    QByteArray body;
    for (int sheet = 1; sheet <= 3; ++sheet) {
        body += QByteArray("<table:table table:name=\"Sheet") + QByteArray::number(sheet) + "\">";
        for (int block = 0; block < 50; ++block) {
            body += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>"
                    "apple " +
                    QByteArray::number(sheet) + "-" + QByteArray::number(block) +
                    "</text:p></table:table-cell><table:table-cell office:value-type=\"float\" "
                    "office:value=\"" +
                    QByteArray::number(block) + "\"/></table:table-row>";
            body += "<table:table-row table:number-rows-repeated=\"999\"><table:table-cell "
                    "office:value-type=\"string\"><text:p>Apple pie</text:p></table:table-cell>"
                    "<table:table-cell office:value-type=\"string\"><text:p>pear</text:p>"
                    "</table:table-cell><table:table-cell office:value-type=\"float\" "
                    "office:value=\"7\"/></table:table-row>";
        }
        body += "</table:table>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
           "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
           "<office:body><office:spreadsheet>" +
           body + "</office:spreadsheet></office:body></office:document>\n";
}

} // namespace

TEST(ReplaceRoutes, TheDocumentsReplaceAllGivesTheDispatchsWorkbookCellByCell) {
    QTemporaryDir dir;
    const QString input = dir.filePath("rich.fods");
    writeFile(input, richWorkbook);
    LibreOfficeBridge office;

    struct Case {
        bool matchCase;
        SheetCounts counts;
    };
    const QList<Case> cases{
        {false, {{"Apple Sheet", 6}, {"Second", 3}}},
        {true, {{"Apple Sheet", 3}, {"Second", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matchCase ? "matching case" : "ignoring case");
        const QString dispatched =
            dir.filePath(c.matchCase ? "dispatched-case.ods" : "dispatched.ods");
        const QString replaced = dir.filePath(c.matchCase ? "replaced-case.ods" : "replaced.ods");
        processFile(office, input, dispatched, "apple", "pear", c.matchCase);
        const QList<SheetCounts> counts =
            processFileThroughDocument(office, input, replaced, {{"apple", "pear", c.matchCase}});
        EXPECT_EQ(counts, QList<SheetCounts>{c.counts});

        QMap<QString, QString> byDispatch = cellsOf(dispatched);
        QMap<QString, QString> byDocument = cellsOf(replaced);
        // The one difference: the dispatch is told to ignore the width of
        // letters, which the document's search cannot be told.
        EXPECT_EQ(byDispatch.take("Apple Sheet!2,2"), "value-type=string | text=wide pear");
        EXPECT_EQ(byDocument.take("Apple Sheet!2,2"), "value-type=string | text=wide ａｐｐｌｅ");
        EXPECT_EQ(byDocument, byDispatch);

        // What either route does to the workbook.
        EXPECT_EQ(byDocument.value("Apple Sheet!0,0"), c.matchCase
                                                           ? "value-type=string | text=Apple pie"
                                                           : "value-type=string | text=pear pie");
        EXPECT_EQ(byDocument.value("Apple Sheet!0,1"),
                  "formula=of:=CONCATENATE(\"pear\";\" tart\") | value-type=string | "
                  "string-value=pear tart | text=pear tart");
        EXPECT_EQ(byDocument.value("Apple Sheet!2,1"),
                  "value-type=string | text=noted pear | note=a note on apple");
        // A formula naming a range by the find text breaks; the range keeps its name.
        EXPECT_EQ(byDocument.value("Apple Sheet!1,2"),
                  c.matchCase
                      ? "formula=of:=SUM(AppleRange) | value-type=float | value=42 | text=42"
                      : "formula=of:=SUM(pearrange) | value-type=string | string-value= | "
                        "text=#NAME?");
        EXPECT_EQ(byDocument.value("name:AppleRange"), "$'Apple Sheet'.$C$1:.$C$1");
        EXPECT_TRUE(byDocument.value("Apple Sheet!1,0").contains("style-name=")); // still bold
    }
}

TEST(ReplaceRoutes, TheDocumentsReplaceAllCopesWithThreeSheetsOf50000Rows) {
    QTemporaryDir dir;
    const QString input = dir.filePath("large.fods");
    const QByteArray workbook = largeWorkbook();
    EXPECT_LT(workbook.size(), 100 * 1024);
    writeFile(input, workbook);
    const QString output = dir.filePath("large.ods");
    LibreOfficeBridge office;

    const QList<SheetCounts> counts = processFileThroughDocument(
        office, input, output, {{"APPLE", "pear", false}, {"PEAR", "Quince", true}},
        {MakePropertyValue("FilterName", QStringLiteral("calc8")),
         MakePropertyValue("NoThumbnail", true)});

    EXPECT_EQ(counts, (QList<SheetCounts>{{{"Sheet1", 50000}, {"Sheet2", 50000}, {"Sheet3", 50000}},
                                          {{"Sheet1", 0}, {"Sheet2", 0}, {"Sheet3", 0}}}));
    const QMap<QString, QString> cells = cellsOf(output);
    EXPECT_EQ(cells.size(), 3 * (50 * 2 + 50 * 999 * 3));
    EXPECT_EQ(cells.value("Sheet1!0,0"), "value-type=string | text=pear 1-0");
    EXPECT_EQ(cells.value("Sheet3!0,49000"), "value-type=string | text=pear 3-49");
    EXPECT_EQ(cells.value("Sheet2!0,49999"), "value-type=string | text=pear pie");
    EXPECT_EQ(cells.value("Sheet2!1,49999"), "value-type=string | text=pear");
    int apples = 0;
    for (const QString& cell : cells)
        apples += cell.contains("apple", Qt::CaseInsensitive) ? 1 : 0;
    EXPECT_EQ(apples, 0);
    EXPECT_FALSE(packageMembers(output).contains("Thumbnails/thumbnail.png"));
    EXPECT_EQ(office.officeStarts(), 1);
}

// A dispatch leaves the office a timer that builds the hidden frame's tool
// bars and child windows; on three sheets of a thousand rows of ten columns it
// runs while the document is stored or closed. An office packaged without
// Calc's user interface files aborted in it when it reached the input line.
TEST(ReplaceRoutes, TheOfficeOutlivesItsDispatchedReplaceAllOnThreeWideSheets) {
    QTemporaryDir dir;
    const QString input = dir.filePath("wide.fods");
    QString row;
    for (int column = 0; column < 10; ++column)
        row += QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1 %2"
                              "</text:p></table:table-cell>")
                   .arg(column % 2 ? "pear" : "apple")
                   .arg(column);
    QString body;
    for (int sheet = 1; sheet <= 3; ++sheet)
        body += QStringLiteral("<table:table table:name=\"Sheet%1\"><table:table-row "
                               "table:number-rows-repeated=\"1000\">%2</table:table-row>"
                               "</table:table>")
                    .arg(sheet)
                    .arg(row);
    writeFlatDocument(input, body);
    LibreOfficeBridge office;

    // Two files, one office: the first dispatch is the one it died under.
    for (int file = 1; file <= 2; ++file) {
        SCOPED_TRACE(file);
        const QString output = dir.filePath(QStringLiteral("wide%1.ods").arg(file));
        processFile(office, input, output, "apple", "quince");
        const QMap<QString, QString> cells = cellsOf(output);
        EXPECT_EQ(cells.size(), 3 * 1000 * 10);
        EXPECT_EQ(cells.value("Sheet1!0,0"), "value-type=string | text=quince 0");
        EXPECT_EQ(cells.value("Sheet3!8,999"), "value-type=string | text=quince 8");
        EXPECT_EQ(cells.value("Sheet2!9,500"), "value-type=string | text=pear 9");
    }
    EXPECT_EQ(office.officeStarts(), 1);
}
