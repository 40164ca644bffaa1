#include "office/uno/SheetReplace.h"

#include "office/uno/SheetQueries.h"

#include <com/sun/star/util/XReplaceDescriptor.hpp>
#include <com/sun/star/util/XReplaceable.hpp>

namespace tess::uno {

using css::uno::Reference;
using css::uno::UNO_QUERY;

SheetCounts replaceOnEverySheet(DocumentSheets& document, const SearchDescription& search) {
    SheetCounts counts;
    const QStringList& names = document.names();
    for (int index = 0; index < names.size(); ++index) {
        SheetCount count{names[index], 0};
        // The sheet, or only its text constants; nothing when it has none.
        if (const Reference<css::util::XReplaceable> target(
                searchTarget(document.sheet(index), search), UNO_QUERY);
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
