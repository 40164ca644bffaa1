#include "engine/RunCounts.h"

#include <QLocale>

namespace tess {

bool FileOutcome::hasWarnings() const {
    if (!ok())
        return false;
    if (brokenFormulaCount > 0 || !uncheckedReasons.isEmpty())
        return true;
    for (const SetOutcome& set : sets)
        if (!set.stillMatching.isEmpty())
            return true;
    return false;
}

QString CountText(qint64 count) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count);
}

QString CellsText(qint64 cells) {
    return CountText(cells) + (cells == 1 ? QStringLiteral(" cell") : QStringLiteral(" cells"));
}

SheetCounts FileSheetTotals(const FileOutcome& outcome) {
    SheetCounts totals;
    for (const SetOutcome& set : outcome.sets)
        for (qsizetype i = 0; i < set.changed.size(); ++i) {
            if (i >= totals.size())
                totals.append({set.changed[i].sheet, 0});
            totals[i].cells += set.changed[i].cells;
        }
    return totals;
}

qint64 FileTotal(const FileOutcome& outcome) {
    qint64 total = 0;
    for (const SetOutcome& set : outcome.sets)
        total += totalCells(set.changed);
    return total;
}

QString SheetsText(const SheetCounts& counts) {
    QStringList parts;
    for (const SheetCount& count : counts)
        if (count.cells > 0)
            parts << count.sheet + QLatin1Char(' ') + CountText(count.cells);
    return parts.join(QStringLiteral(", "));
}

QList<SetTotal> SetTotals(const QList<FileOutcome>& outcomes) {
    QList<SetTotal> totals;
    for (const FileOutcome& outcome : outcomes) {
        if (!outcome.ok())
            continue;
        for (const SetOutcome& set : outcome.sets) {
            auto it = std::find_if(totals.begin(), totals.end(), [&](const SetTotal& total) {
                return total.tab == set.tab && total.index == set.index;
            });
            if (it == totals.end()) {
                totals.append({set.tab, set.index, set.find, 0, 0});
                it = totals.end() - 1;
            }
            const qint64 cells = totalCells(set.changed);
            it->cells += cells;
            if (cells > 0)
                ++it->files;
        }
    }
    return totals;
}

qint64 RunCellTotal(const QList<FileOutcome>& outcomes, int* files) {
    qint64 cells = 0;
    int changedFiles = 0;
    for (const FileOutcome& outcome : outcomes) {
        if (!outcome.ok())
            continue;
        const qint64 total = FileTotal(outcome);
        cells += total;
        if (total > 0)
            ++changedFiles;
    }
    if (files)
        *files = changedFiles;
    return cells;
}

QString ChangedCellsLine(const QList<FileOutcome>& outcomes) {
    int files = 0;
    const qint64 cells = RunCellTotal(outcomes, &files);
    return QStringLiteral("%1 changed in %2 %3.")
        .arg(CellsText(cells), CountText(files),
             files == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

QString FileCountsText(const FileOutcome& outcome) {
    const qint64 total = FileTotal(outcome);
    QString text;
    if (total == 0)
        text = outcome.dryRun ? QStringLiteral("no cells would change")
                              : QStringLiteral("no cells changed");
    else
        text = CellsText(total) +
               (outcome.dryRun ? QStringLiteral(" would change") : QStringLiteral(" changed")) +
               QStringLiteral(" (") + SheetsText(FileSheetTotals(outcome)) + QLatin1Char(')');
    if (outcome.sets.size() > 1) {
        QStringList bySet;
        for (const SetOutcome& set : outcome.sets)
            bySet << QStringLiteral("%1: %2")
                         .arg(set.index + 1)
                         .arg(CountText(totalCells(set.changed)));
        text += QStringLiteral("; by set: ") + bySet.join(QStringLiteral(", "));
    }
    return text;
}

QStringList SetTotalsTable(const QList<SetTotal>& totals, bool dryRun) {
    struct Row {
        QString set, find, cells, files;
    };
    QList<Row> rows{{QStringLiteral("Set"), QStringLiteral("Find"),
                     dryRun ? QStringLiteral("Would change") : QStringLiteral("Cells changed"),
                     QStringLiteral("Files")}};
    qint64 cells = 0;
    for (const SetTotal& total : totals) {
        rows.append({total.tab == 0 ? QStringLiteral("pair") : QString::number(total.index + 1),
                     total.find, CountText(total.cells), CountText(total.files)});
        cells += total.cells;
    }
    rows.append({QStringLiteral("all"), QString(), CountText(cells), QString()});
    qsizetype widths[4] = {0, 0, 0, 0};
    for (const Row& row : rows) {
        widths[0] = std::max(widths[0], row.set.size());
        widths[1] = std::max(widths[1], std::min<qsizetype>(row.find.size(), 40));
        widths[2] = std::max(widths[2], row.cells.size());
        widths[3] = std::max(widths[3], row.files.size());
    }
    QStringList lines;
    for (const Row& row : rows) {
        // Long find texts are cut, so that the numbers stay in their columns.
        const QString find = row.find.size() > 40 ? row.find.left(39) + QChar(0x2026) : row.find;
        lines << (row.set.leftJustified(widths[0]) + QStringLiteral("  ") +
                  find.leftJustified(widths[1]) + QStringLiteral("  ") +
                  row.cells.rightJustified(widths[2]) + QStringLiteral("  ") +
                  row.files.rightJustified(widths[3]))
                     .trimmed();
    }
    return lines;
}

namespace {

QString stillMatchingPlaces(const QList<StillMatching>& still) {
    QStringList places;
    for (const StillMatching& sheet : still)
        places << QStringLiteral("%1 %2 (%3)")
                      .arg(sheet.sheet, CountText(sheet.cells),
                           sheet.isProtected ? QStringLiteral("protected sheet")
                                             : QStringLiteral("rows hidden by a filter"));
    return places.join(QStringLiteral(", "));
}

qint64 stillMatchingCells(const QList<StillMatching>& still) {
    qint64 cells = 0;
    for (const StillMatching& sheet : still)
        cells += sheet.cells;
    return cells;
}

} // namespace

QStringList WarningLines(const FileOutcome& outcome) {
    QStringList lines;
    const bool dry = outcome.dryRun;
    if (outcome.brokenFormulaCount > 0) {
        const qint64 n = outcome.brokenFormulaCount;
        lines << QStringLiteral("%1 %2 an error after the replacement:")
                     .arg(CountText(n) +
                              (n == 1 ? QStringLiteral(" formula") : QStringLiteral(" formulas")),
                          dry      ? QStringLiteral("would give")
                          : n == 1 ? QStringLiteral("gives")
                                   : QStringLiteral("give"));
        for (const BrokenFormula& broken : outcome.brokenFormulas)
            lines << QStringLiteral("  %1!%2: %3").arg(broken.sheet, broken.cell, broken.formula);
        if (n > outcome.brokenFormulas.size())
            lines << QStringLiteral("  and %1 more.")
                         .arg(CountText(n - outcome.brokenFormulas.size()));
    }
    for (const SetOutcome& set : outcome.sets) {
        if (set.stillMatching.isEmpty())
            continue;
        const qint64 cells = stillMatchingCells(set.stillMatching);
        lines << QStringLiteral("%1 %2 \"%3\": %4")
                     .arg(CellsText(cells),
                          dry          ? QStringLiteral("would still match")
                          : cells == 1 ? QStringLiteral("still matches")
                                       : QStringLiteral("still match"),
                          set.find, stillMatchingPlaces(set.stillMatching));
    }
    for (const QString& reason : outcome.uncheckedReasons)
        lines << QStringLiteral("not checked: %1").arg(reason);
    return lines;
}

QString WarningSummary(const FileOutcome& outcome) {
    QStringList parts;
    if (const qint64 n = outcome.brokenFormulaCount; n > 0)
        parts << QStringLiteral("%1 %2 an error")
                     .arg(CountText(n) +
                              (n == 1 ? QStringLiteral(" formula") : QStringLiteral(" formulas")),
                          n == 1 ? QStringLiteral("gives") : QStringLiteral("give"));
    qint64 still = 0;
    for (const SetOutcome& set : outcome.sets)
        still += stillMatchingCells(set.stillMatching);
    if (still > 0)
        parts << QStringLiteral("%1 %2").arg(CellsText(still), still == 1
                                                                   ? QStringLiteral("still matches")
                                                                   : QStringLiteral("still match"));
    if (!outcome.uncheckedReasons.isEmpty())
        parts << QStringLiteral("not checked");
    return parts.join(QStringLiteral(", "));
}

} // namespace tess
