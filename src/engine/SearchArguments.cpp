#include "engine/SearchArguments.h"

namespace tess {

namespace {
PropertyValue item(const char* name, PropertyAny value) {
    return MakePropertyValue(QStringLiteral("SearchItem.") + QLatin1String(name), std::move(value));
}
std::int16_t i16(int value) {
    return std::int16_t(value);
}
} // namespace

PropertyValue searchArgument(int index, const QString& find, const QString& replace,
                             bool matchCase) {
    switch (index) {
    case 0:
        return item("StyleFamily", i16(2));
    case 1:
        return item("CellType", i16(0));
    case 2:
        return item("RowDirection", true);
    case 3:
        return item("AllTables", true);
    case 4:
        return item("Backward", false);
    case 5:
        return item("Pattern", false);
    case 6:
        return item("Content", false);
    case 7:
        return item("AsianOptions", false);
    case 8:
        return item("AlgorithmType", i16(0));
    case 9:
        return item("SearchFlags", std::int32_t(65536));
    case SearchStringIndex:
        return item("SearchString", find);
    case ReplaceStringIndex:
        return item("ReplaceString", replace);
    case 12:
        return item("Locale", i16(255));
    case 13:
        return item("ChangedChars", i16(2));
    case 14:
        return item("DeletedChars", i16(2));
    case 15:
        return item("InsertedChars", i16(2));
    case TransliterateFlagsIndex:
        return item("TransliterateFlags", matchCase ? MatchCaseFlags : IgnoreCaseFlags);
    case 17:
        return item("Command", i16(3));
    default:
        return PropertyValue{};
    }
}

PropertyList searchArguments(const QString& find, const QString& replace, bool matchCase) {
    PropertyList list;
    list.reserve(SearchArgumentCount);
    for (int index = 0; index < SearchArgumentCount; ++index)
        list.append(searchArgument(index, find, replace, matchCase));
    return list;
}

} // namespace tess
