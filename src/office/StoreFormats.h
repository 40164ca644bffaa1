#pragma once

#include "office/OfficeBridge.h"

namespace tess {

// A format the office stores a document in: the store filter it is named by
// and the extension its files carry.
struct StoreFormat {
    QString filterName;
    QString extension;
    bool operator==(const StoreFormat&) const = default;
};

// OpenDocument spreadsheet (.ods), what every processed copy is by default.
StoreFormat openDocumentSpreadsheet();

// The format closest to that of a file with the given extension (without the
// dot, any case): Office Open XML for xlsx, Excel 97-2003 for xls, an
// OpenDocument template (.ots) for ots and stc, OpenDocument (.ods) for
// everything else (the office writes none of the old StarOffice formats).
StoreFormat keptFormatFor(const QString& extension);

} // namespace tess
