#pragma once

#include "office/OfficeBridge.h"

#include <com/sun/star/uno/XInterface.hpp>
#include <com/sun/star/util/XReplaceDescriptor.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>

namespace tess::uno {

// Questions to a loaded spreadsheet document through its own API, asked on the
// office's calling thread. Each throws a UNO exception when the office refuses
// and tess::Failure when the object is not a spreadsheet document.

// Every sheet in order, with its name and protection.
QList<SheetInfo> sheetsOf(const css::uno::Reference<css::uno::XInterface>& document);

// The number of cells that match on every sheet, in sheet order.
SheetCounts countMatches(const css::uno::Reference<css::uno::XInterface>& document,
                         const SearchDescription& search, bool includeFilteredRows);

// The formula cells whose result is an error, on every sheet.
QList<CellBlock> formulaErrorBlocks(const css::uno::Reference<css::uno::XInterface>& document);

// The formula (or constant text) of each cell.
QStringList formulasOf(const css::uno::Reference<css::uno::XInterface>& document,
                       const QList<CellAddress>& cells);

// Fills a search descriptor with the matching of `search`: its find text,
// case, regular expression and whole-cell choices. With includeFilteredRows,
// rows hidden by a filter are searched too.
void fillDescriptor(const css::uno::Reference<css::util::XSearchDescriptor>& descriptor,
                    const SearchDescription& search, bool includeFilteredRows);

// Fills a replace descriptor: the matching of `search` and its replace text.
void fillDescriptor(const css::uno::Reference<css::util::XReplaceDescriptor>& descriptor,
                    const SearchDescription& search);

// Where a search or replace acts on one cell range (a sheet, or all sheets):
// the range itself, or, with textConstantsOnly, its cells that hold text
// constants. Null when there are no such cells.
css::uno::Reference<css::uno::XInterface>
searchTarget(const css::uno::Reference<css::uno::XInterface>& range,
             const SearchDescription& search);

} // namespace tess::uno
