#include "office/uno/SheetQueries.h"

#include "core/Failure.h"
#include "office/uno/UnoText.h"

#include <algorithm>
#include <climits>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/util/XReplaceDescriptor.hpp>
#include <com/sun/star/util/XSearchable.hpp>

namespace tess::uno {

namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using css::uno::XInterface;

Reference<css::sheet::XSpreadsheets> sheetsIn(const Reference<XInterface>& document) {
    const Reference<css::sheet::XSpreadsheetDocument> spreadsheet(document, UNO_QUERY);
    if (!spreadsheet.is())
        throw Failure(QStringLiteral("The document is not a spreadsheet."));
    return spreadsheet->getSheets();
}

// One object covering every cell of every sheet, so that one call searches
// the whole document.
Reference<XInterface> wholeDocument(const Reference<XInterface>& document,
                                    const Reference<css::sheet::XSpreadsheets>& sheets,
                                    sal_Int32 count) {
    const Reference<css::lang::XMultiServiceFactory> factory(document, UNO_QUERY_THROW);
    const Reference<css::sheet::XSheetCellRangeContainer> ranges(
        factory->createInstance("com.sun.star.sheet.SheetCellRanges"), UNO_QUERY_THROW);
    if (count == 0)
        return ranges;
    // Every sheet of a document has the same size.
    const Reference<css::container::XIndexAccess> byIndex(sheets, UNO_QUERY_THROW);
    const Reference<css::sheet::XCellRangeAddressable> first(byIndex->getByIndex(0),
                                                             UNO_QUERY_THROW);
    const css::table::CellRangeAddress size = first->getRangeAddress();
    css::uno::Sequence<css::table::CellRangeAddress> addresses(count);
    for (sal_Int32 sheet = 0; sheet < count; ++sheet) {
        css::table::CellRangeAddress& address = addresses.getArray()[sheet];
        address = size;
        address.Sheet = sal_Int16(sheet);
    }
    ranges->addRangeAddresses(addresses, false);
    return ranges;
}

QList<CellBlock> blocksOf(const Reference<XInterface>& ranges) {
    QList<CellBlock> blocks;
    const Reference<css::sheet::XSheetCellRanges> found(ranges, UNO_QUERY);
    if (!found.is())
        return blocks;
    const css::uno::Sequence<css::table::CellRangeAddress> addresses = found->getRangeAddresses();
    blocks.reserve(addresses.getLength());
    for (const css::table::CellRangeAddress& a : addresses)
        blocks.append({a.Sheet, a.StartColumn, a.StartRow, a.EndColumn, a.EndRow});
    return blocks;
}

} // namespace

QList<SheetInfo> sheetsOf(const Reference<XInterface>& document) {
    const auto sheets = sheetsIn(document);
    const Reference<css::container::XIndexAccess> byIndex(sheets, UNO_QUERY_THROW);
    const css::uno::Sequence<rtl::OUString> names = sheets->getElementNames();
    QList<SheetInfo> result;
    for (sal_Int32 index = 0; index < names.getLength(); ++index) {
        const Reference<css::util::XProtectable> protection(byIndex->getByIndex(index), UNO_QUERY);
        result.append({toQString(names[index]), protection.is() && protection->isProtected()});
    }
    return result;
}

void fillDescriptor(const Reference<css::util::XSearchDescriptor>& descriptor,
                    const SearchDescription& search, bool includeFilteredRows) {
    descriptor->setSearchString(toOUString(search.find));
    // A new descriptor searches formulas as entered, ignores case, takes the
    // find text literally, matches parts of cells and skips filtered rows:
    // only what differs is set, each a call to the office.
    if (!search.matchCase && !search.regularExpression && !search.entireCells &&
        !includeFilteredRows)
        return;
    const Reference<css::beans::XPropertySet> properties(descriptor, UNO_QUERY_THROW);
    if (search.matchCase)
        properties->setPropertyValue("SearchCaseSensitive", css::uno::Any(true));
    if (search.regularExpression)
        properties->setPropertyValue("SearchRegularExpression", css::uno::Any(true));
    if (search.entireCells)
        properties->setPropertyValue("SearchWords", css::uno::Any(true));
    if (includeFilteredRows) {
        try {
            properties->setPropertyValue("SearchFiltered", css::uno::Any(true));
        } catch (const css::beans::UnknownPropertyException&) {
            // An office that cannot search filtered rows: the search covers
            // the visible rows only, as it did before this property existed.
        }
    }
}

void fillDescriptor(const Reference<css::util::XReplaceDescriptor>& descriptor,
                    const SearchDescription& search) {
    descriptor->setReplaceString(toOUString(search.replace));
    fillDescriptor(Reference<css::util::XSearchDescriptor>(descriptor.get()), search, false);
}

Reference<XInterface> searchTarget(const Reference<XInterface>& range,
                                   const SearchDescription& search) {
    if (!search.textConstantsOnly)
        return range;
    const Reference<css::sheet::XCellRangesQuery> query(range, UNO_QUERY_THROW);
    const Reference<css::sheet::XSheetCellRanges> constants =
        query->queryContentCells(css::sheet::CellFlags::STRING);
    if (!constants.is() || constants->getCount() == 0)
        return {};
    return constants;
}

namespace {

// Cells per sheet, from blocks of found cells.
void addBlocks(SheetCounts& counts, const QList<CellBlock>& blocks) {
    for (const CellBlock& block : blocks) {
        if (block.sheet < 0 || block.sheet >= counts.size())
            continue;
        const qint64 cells =
            qint64(block.lastColumn - block.firstColumn + 1) * (block.lastRow - block.firstRow + 1);
        counts[block.sheet].cells =
            std::int32_t(std::min<qint64>(counts[block.sheet].cells + cells, INT32_MAX));
    }
}

QList<CellBlock> found(const Reference<XInterface>& target, const SearchDescription& search,
                       bool includeFilteredRows) {
    const Reference<css::util::XSearchable> searchable(target, UNO_QUERY_THROW);
    const Reference<css::util::XSearchDescriptor> descriptor = searchable->createSearchDescriptor();
    fillDescriptor(descriptor, search, includeFilteredRows);
    return blocksOf(searchable->findAll(descriptor));
}

} // namespace

SheetCounts countMatches(const Reference<XInterface>& document, const SearchDescription& search,
                         bool includeFilteredRows) {
    const auto sheets = sheetsIn(document);
    const css::uno::Sequence<rtl::OUString> names = sheets->getElementNames();
    SheetCounts counts;
    for (const rtl::OUString& name : names)
        counts.append({toQString(name), 0});
    if (!search.textConstantsOnly) {
        // One search over all sheets at once.
        addBlocks(counts, found(wholeDocument(document, sheets, names.getLength()), search,
                                includeFilteredRows));
        return counts;
    }
    // The text constants differ from sheet to sheet, and a query over several
    // sheets mixes them up: sheet by sheet.
    const Reference<css::container::XIndexAccess> byIndex(sheets, UNO_QUERY_THROW);
    for (sal_Int32 index = 0; index < names.getLength(); ++index)
        if (const auto target =
                searchTarget(byIndex->getByIndex(index).get<Reference<XInterface>>(), search);
            target.is())
            addBlocks(counts, found(target, search, includeFilteredRows));
    return counts;
}

QList<CellBlock> formulaErrorBlocks(const Reference<XInterface>& document) {
    // Sheet by sheet: a query over several sheets mixes their cells up.
    const Reference<css::container::XIndexAccess> sheets(sheetsIn(document), UNO_QUERY_THROW);
    QList<CellBlock> blocks;
    for (sal_Int32 index = 0; index < sheets->getCount(); ++index) {
        const Reference<css::sheet::XCellRangesQuery> query(sheets->getByIndex(index),
                                                            UNO_QUERY_THROW);
        blocks << blocksOf(query->queryFormulaCells(css::sheet::FormulaResult::ERROR));
    }
    return blocks;
}

QStringList formulasOf(const Reference<XInterface>& document, const QList<CellAddress>& cells) {
    const Reference<css::container::XIndexAccess> sheets(sheetsIn(document), UNO_QUERY_THROW);
    QStringList formulas;
    for (const CellAddress& address : cells) {
        const Reference<css::table::XCellRange> sheet(sheets->getByIndex(address.sheet),
                                                      UNO_QUERY_THROW);
        formulas << toQString(sheet->getCellByPosition(address.column, address.row)->getFormula());
    }
    return formulas;
}

} // namespace tess::uno
