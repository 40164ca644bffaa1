#include "office/StoreFormats.h"

namespace tess {

StoreFormat openDocumentSpreadsheet() {
    return {QStringLiteral("calc8"), QStringLiteral("ods")};
}

StoreFormat keptFormatFor(const QString& extension) {
    const QString lower = extension.toLower();
    if (lower == QLatin1String("xlsx"))
        return {QStringLiteral("Calc MS Excel 2007 XML"), QStringLiteral("xlsx")};
    if (lower == QLatin1String("xls"))
        return {QStringLiteral("MS Excel 97"), QStringLiteral("xls")};
    if (lower == QLatin1String("ots") || lower == QLatin1String("stc"))
        return {QStringLiteral("calc8_template"), QStringLiteral("ots")};
    return openDocumentSpreadsheet();
}

} // namespace tess
