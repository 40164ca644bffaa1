#include "office/SearchArguments.h"

namespace tess {

namespace {
PropertyValue item(const char* name, PropertyAny value) {
    return MakePropertyValue(QStringLiteral("SearchItem.") + QLatin1String(name), std::move(value));
}
std::int16_t i16(int value) {
    return std::int16_t(value);
}
} // namespace

PropertyValue searchArgument(int index, const SearchDescription& search) {
    const QString& find = search.find;
    const QString& replace = search.replace;
    const bool matchCase = search.matchCase;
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
        return item("AlgorithmType", i16(search.regularExpression ? 1 : 0));
    case 9:
        return item("SearchFlags", std::int32_t(search.entireCells ? 65536 | 16 : 65536));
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

PropertyValue regularExpressionArgument() {
    return item("AlgorithmType2", i16(2));
}

PropertyList searchArguments(const SearchDescription& search) {
    PropertyList list;
    list.reserve(SearchArgumentCount + 1);
    for (int index = 0; index < SearchArgumentCount; ++index)
        list.append(searchArgument(index, search));
    if (search.regularExpression)
        list.append(regularExpressionArgument());
    return list;
}

namespace {
SearchDescription plain(const QString& find, const QString& replace, bool matchCase) {
    SearchDescription search;
    search.find = find;
    search.replace = replace;
    search.matchCase = matchCase;
    return search;
}
} // namespace

PropertyValue searchArgument(int index, const QString& find, const QString& replace,
                             bool matchCase) {
    return searchArgument(index, plain(find, replace, matchCase));
}

PropertyList searchArguments(const QString& find, const QString& replace, bool matchCase) {
    return searchArguments(plain(find, replace, matchCase));
}

} // namespace tess
