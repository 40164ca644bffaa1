// How a run's counts and warnings are told: a file's result, the closing
// table of the sets, the warning lines.
#include "QtPrinters.h"
#include "engine/RunCounts.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

FileOutcome file(QList<SetOutcome> sets, bool dryRun = false) {
    FileOutcome outcome;
    outcome.path = "/in/a.ods";
    outcome.written = !dryRun;
    outcome.dryRun = dryRun;
    outcome.sets = std::move(sets);
    return outcome;
}

const SetOutcome apples{1, 0, "apple", true, {{"Fruit", 1200}, {"Empty", 0}, {"Data", 4}}, {}};
const SetOutcome plums{1, 1, "plum", true, {{"Fruit", 1}, {"Empty", 0}, {"Data", 0}}, {}};
const SetOutcome nothing{1, 2, "kiwi", true, {{"Fruit", 0}, {"Empty", 0}, {"Data", 0}}, {}};

} // namespace

TEST(RunCounts, AFilesLineTellsItsCellsBySheetAndBySet) {
    const struct {
        const char* what;
        FileOutcome outcome;
        const char* text;
    } cases[] = {
        {"one set", file({apples}), "1,204 cells changed (Fruit 1,200, Data 4)"},
        {"two sets", file({apples, plums}),
         "1,205 cells changed (Fruit 1,201, Data 4); by set: 1: 1,204, 2: 1"},
        {"nothing found", file({nothing}), "no cells changed"},
        {"a dry run", file({plums}, true), "1 cell would change (Fruit 1)"},
        {"a dry run that finds nothing", file({nothing, nothing}, true),
         "no cells would change; by set: 3: 0, 3: 0"},
        {"no set was sent", file({}), "no cells changed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileCountsText(c.outcome), c.text) << c.what;
}

TEST(RunCounts, TheClosingTableSumsEverySetOverTheFilesThatWentThrough) {
    FileOutcome failed = file({apples});
    failed.written = false;
    failed.failures.append({RunStep::Store, "disk full"});
    const QList<SetTotal> totals =
        SetTotals({file({apples, plums, nothing}), file({apples, nothing}), failed});
    EXPECT_EQ(totals, (QList<SetTotal>{
                          {1, 0, "apple", 2408, 2}, {1, 1, "plum", 1, 1}, {1, 2, "kiwi", 0, 0}}));
    EXPECT_EQ(SetTotalsTable(totals, false), (QStringList{
                                                 "Set  Find   Cells changed  Files",
                                                 "1    apple          2,408      2",
                                                 "2    plum               1      1",
                                                 "3    kiwi               0      0",
                                                 "all                 2,409",
                                             }));
    const QString longFind(60, u'x');
    EXPECT_EQ(SetTotalsTable({{0, 0, longFind, 3, 1}}, true),
              (QStringList{
                  "Set   Find" + QString(38, u' ') + "Would change  Files",
                  "pair  " + QString(39, u'x') + QChar(0x2026) + "             3      1",
                  "all" + QString(56, u' ') + "3",
              }));
}

TEST(RunCounts, WarningLinesListTheBrokenFormulasAndWhatStillMatches) {
    FileOutcome outcome = file({apples, plums});
    outcome.sets[0].stillMatching = {{"Locked", 2, true}, {"Filtered", 1, false}};
    outcome.sets[1].stillMatching = {{"Locked", 1, true}};
    outcome.brokenFormulas = {{"Data", "A1", "=$'pear sheet'.a1"}, {"Data", "A3", "=ROWS(x)"}};
    outcome.brokenFormulaCount = 2;
    EXPECT_EQ(WarningLines(outcome),
              (QStringList{"2 formulas give an error after the replacement:",
                           "  Data!A1: =$'pear sheet'.a1", "  Data!A3: =ROWS(x)",
                           "3 cells still match \"apple\": Locked 2 (protected sheet), Filtered 1 "
                           "(rows hidden by a filter)",
                           "1 cell still matches \"plum\": Locked 1 (protected sheet)"}));
    EXPECT_EQ(WarningSummary(outcome), "2 formulas give an error, 4 cells still match");
    EXPECT_TRUE(outcome.hasWarnings());

    // Past the listed formulas, how many more; in a dry run, what would be.
    outcome.brokenFormulaCount = 27;
    outcome.sets[0].stillMatching.clear();
    outcome.dryRun = true;
    outcome.uncheckedReasons = {"the cells could not be counted: LibreOffice refused"};
    EXPECT_EQ(WarningLines(outcome),
              (QStringList{"27 formulas would give an error after the replacement:",
                           "  Data!A1: =$'pear sheet'.a1", "  Data!A3: =ROWS(x)", "  and 25 more.",
                           "1 cell would still match \"plum\": Locked 1 (protected sheet)",
                           "not checked: the cells could not be counted: LibreOffice refused"}));

    // A failed file has no warnings: its failure says enough.
    outcome.failures.append({RunStep::Load, "broken"});
    EXPECT_FALSE(outcome.hasWarnings());
    EXPECT_FALSE(file({apples}).hasWarnings());
}
