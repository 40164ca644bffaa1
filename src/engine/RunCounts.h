#pragma once

#include "engine/ReplacementRun.h"

namespace tess {

// "1 cell", "12 cells", "1,204 cells".
QString CellsText(qint64 cells);

// "1,204": a count with thousands separated by commas.
QString CountText(qint64 count);

// The cells a file's sets changed, per sheet in sheet order, summed over the
// sets.
SheetCounts FileSheetTotals(const FileOutcome& outcome);

// The cells a file's sets changed, all together.
qint64 FileTotal(const FileOutcome& outcome);

// "Apple Sheet 4, Data 1": the sheets where cells changed.
QString SheetsText(const SheetCounts& counts);

// What one set did over a whole run.
struct SetTotal {
    int tab = 0;
    int index = 0;
    QString find;
    qint64 cells = 0; // changed in all files
    int files = 0;    // files in which it changed a cell
    bool operator==(const SetTotal&) const = default;
};

// Every set of the files that went through, in the order first met.
QList<SetTotal> SetTotals(const QList<FileOutcome>& outcomes);

// The cells changed in the files that went through, and in how many of them.
qint64 RunCellTotal(const QList<FileOutcome>& outcomes, int* files);

// The window's count line: "1,204 cells changed in 37 files."
QString ChangedCellsLine(const QList<FileOutcome>& outcomes);

// What a file's sets changed, for its result line: "9 cells changed (Apple
// Sheet 4, Data 4, Filtered 1)", "no cells changed"; in a dry run "9 cells
// would change (...)"; with two sets or more also by set: "...; by set: 1:
// 8, 2: 1". Counts the office did not tell are left out of the sums.
QString FileCountsText(const FileOutcome& outcome);

// The closing table of a run: one row per set with its find text, the cells
// it changed and the files it changed, and a row of totals.
QStringList SetTotalsTable(const QList<SetTotal>& totals, bool dryRun);

// The warnings of a file in full, one line each, e.g.
// "2 formulas give an error after the replacement:" followed by one line per
// formula, "Data!A1: =$'pear sheet'.a1", and "and 5 more." past the listed
// ones; "3 cells still match "apple": Locked 2 (protected sheet), Filtered 1
// (rows hidden by a filter)".
QStringList WarningLines(const FileOutcome& outcome);

// The warnings of a file in a few words, e.g. "2 formulas give an error, 3
// cells still match".
QString WarningSummary(const FileOutcome& outcome);

} // namespace tess
