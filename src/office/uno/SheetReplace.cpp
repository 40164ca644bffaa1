#include "office/uno/SheetReplace.h"

#include "core/Failure.h"
#include "office/uno/SheetQueries.h"
#include "office/uno/UnoText.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/util/XReplaceDescriptor.hpp>
#include <com/sun/star/util/XReplaceable.hpp>

namespace tess::uno {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using css::uno::XInterface;

SheetCounts replaceOnEverySheet(const Reference<XInterface>& document,
                                const SearchDescription& search) {
    const Reference<css::sheet::XSpreadsheetDocument> spreadsheet(document, UNO_QUERY);
    if (!spreadsheet.is())
        throw Failure(QStringLiteral("The document is not a spreadsheet."));
    const Reference<css::container::XIndexAccess> sheets(spreadsheet->getSheets(), UNO_QUERY_THROW);
    SheetCounts counts;
    for (sal_Int32 index = 0; index < sheets->getCount(); ++index) {
        const Reference<XInterface> sheet(sheets->getByIndex(index), UNO_QUERY_THROW);
        const Reference<css::container::XNamed> named(sheet, UNO_QUERY_THROW);
        SheetCount count{toQString(named->getName()), 0};
        // The sheet, or only its text constants; nothing when it has none.
        if (const Reference<css::util::XReplaceable> target(searchTarget(sheet, search), UNO_QUERY);
            target.is()) {
            const Reference<css::util::XReplaceDescriptor> descriptor =
                target->createReplaceDescriptor();
            fillDescriptor(descriptor, search);
            count.cells =
                target->replaceAll(Reference<css::util::XSearchDescriptor>(descriptor.get()));
        }
        counts.append(count);
    }
    return counts;
}

} // namespace tess::uno
