// The matching options against the real office: case, regular expressions
// with back-references, entire cells. What a search counts beforehand is what
// either replace-all, the dispatched one and the document's own, then
// changes, cell for cell.
#include "OfficePrinters.h"
#include "office_bridge_fixtures.h"
#include "office_workbook_fixtures.h"

#include "office/SearchArguments.h"
#include "office/uno/LibreOfficeBridge.h"

#include <QTemporaryDir>

using namespace tess;
using namespace tess::test;
using tess::uno::LibreOfficeBridge;

namespace {

// Formula cells are written with an of:= prefix and read back starting with =, so options apply to
// the formula text: ignoring case, LEN("Apple") becomes LEN("pear").
const QList<FlatSheet> optionsBook{
    {"Texts", {{{"Apple pie"}}, {{"apple"}}, {{"APPLE"}}, {{"pineapple"}}, {{"green apple"}}}},
    {"Formulas", {{{"of:=\"apple\"&\"x\""}}, {{"of:=LEN(\"Apple\")"}}, {{"apple tart"}}}},
};

// One scenario: a label for the trace, the options to search with, and the expected column-A
// contents of Texts and then Formulas.
struct OptionCase {
    const char* what;
    SearchDescription search;
    QList<QStringList> after; // the contents of both sheets after the replace-all
};

SearchDescription search(const QString& find, const QString& replace) {
    SearchDescription s;
    s.find = find;
    s.replace = replace;
    return s;
}

// Builds the plain search, then lets a lambda set the option flags on that copy before it is
// returned.
template <class Change>
SearchDescription search(const QString& find, const QString& replace, Change change) {
    SearchDescription s = search(find, replace);
    change(s);
    return s;
}

// Worked example for entire cells: only "apple" and "APPLE" equal the search term ignoring case,
// so "Apple pie" and "pineapple" stay as they are.
QList<OptionCase> optionCases() {
    return {
        {"ignoring case, formulas included",
         search("apple", "pear"),
         {{"pear pie", "pear", "pear", "pinepear", "green pear"},
          {"=\"pear\"&\"x\"", "=LEN(\"pear\")", "pear tart"}}},
        {"matching case",
         search("apple", "pear", [](auto& s) { s.matchCase = true; }),
         {{"Apple pie", "pear", "APPLE", "pinepear", "green pear"},
          {"=\"pear\"&\"x\"", "=LEN(\"Apple\")", "pear tart"}}},
        {"regular expression with back-references",
         search("^(\\w+) (\\w+)$", "$2 $1", [](auto& s) { s.regularExpression = true; }),
         {{"pie Apple", "apple", "APPLE", "pineapple", "apple green"},
          {"=\"apple\"&\"x\"", "=LEN(\"Apple\")", "tart apple"}}},
        {"regular expression, matching case",
         search("a(p+)le", "[$1]", [](auto& s) { s.regularExpression = s.matchCase = true; }),
         {{"Apple pie", "[pp]", "APPLE", "pine[pp]", "green [pp]"},
          {"=\"[pp]\"&\"x\"", "=LEN(\"Apple\")", "[pp] tart"}}},
        {"entire cells",
         search("apple", "pear", [](auto& s) { s.entireCells = true; }),
         {{"Apple pie", "pear", "pear", "pineapple", "green apple"},
          {"=\"apple\"&\"x\"", "=LEN(\"Apple\")", "apple tart"}}},
    };
}

// Both sheets' cells of column A, as entered.
QList<QStringList> contents(OfficeBridge& office, const OfficeRef& document) {
    QList<CellAddress> cells;
    // Five Texts rows and then three Formulas rows, in the sheet order of optionsBook, so the
    // split below at 5 has to match those row counts.
    for (std::int32_t row = 0; row < 5; ++row)
        cells.append({0, 0, row});
    for (std::int32_t row = 0; row < 3; ++row)
        cells.append({1, 0, row});
    const QStringList formulas = office.getFormulas(document, cells);
    return {formulas.mid(0, 5), formulas.mid(5)};
}

// Each cell whose text differs adds the comparison's true as 1; under matching case that gives
// Texts 3 and Formulas 2. The after lists must be at least as long as the before lists.
SheetCounts changedCells(const QList<QStringList>& before, const QList<QStringList>& after) {
    // Names and order follow optionsBook, so index 0 is Texts and index 1 is Formulas.
    SheetCounts changed{{"Texts", 0}, {"Formulas", 0}};
    for (qsizetype sheet = 0; sheet < 2; ++sheet)
        for (qsizetype i = 0; i < before[sheet].size(); ++i)
            changed[sheet].cells += before[sheet][i] != after[sheet][i];
    return changed;
}

} // namespace

TEST(OfficeSearchOptions, BothRoutesChangeWhatTheSearchCounted) {
    QTemporaryDir dir;
    const QString path = dir.filePath("options.fods");
    writeFlatWorkbook(path, optionsBook);
    LibreOfficeBridge office;
    const OfficeRef manager = office.serviceManager();
    const OfficeRef desktop = office.createInstance(manager, "com.sun.star.frame.Desktop");
    const OfficeRef dispatcher =
        office.createInstance(manager, "com.sun.star.frame.DispatchHelper");
    QList<OptionCase> cases = optionCases();
    // Only the document's own replace-all can leave formulas alone.
    cases.append({"text constants only",
                  search("apple", "pear", [](auto& s) { s.textConstantsOnly = true; }),
                  {{"pear pie", "pear", "pear", "pinepear", "green pear"},
                   {"=\"apple\"&\"x\"", "=LEN(\"Apple\")", "pear tart"}}});
    // Every case runs through the dispatcher first and then through the document's own
    // replace-all.
    for (const bool dispatch : {true, false}) {
        for (const OptionCase& c : cases) {
            // The case stays in the list, so only the document route runs it.
            if (dispatch && c.search.textConstantsOnly)
                continue;
            SCOPED_TRACE(std::string(dispatch ? "dispatch: " : "document: ") + c.what);
            // Each case loads the file again, so no earlier replacement carries over into the next
            // count.
            const OfficeRef document =
                office.loadComponentFromURL(desktop, fileUrl(path), "_blank", 0, hiddenLoad());
            // Counted before anything is replaced; after either route, this count has to match the
            // cells that actually changed.
            const SheetCounts counted = office.findAll(document, c.search, false);
            const QList<QStringList> before = contents(office, document);
            // The dispatched search gives back no count, so its result is checked only through the
            // contents and the cell diff.
            if (dispatch) {
                const OfficeRef frame = office.getFrame(office.getCurrentController(document));
                office.executeDispatch(dispatcher, frame, ".uno:ExecuteSearch", "", 0,
                                       searchArguments(c.search));
            } else {
                // The document route must also report the same count it changes.
                EXPECT_EQ(office.replaceAll(document, c.search), counted);
            }
            const QList<QStringList> after = contents(office, document);
            EXPECT_EQ(after, c.after);
            EXPECT_EQ(changedCells(before, after), counted);
            office.close(document, true);
        }
    }
}
