#pragma once

#include "office/OfficeBridge.h"

namespace tess {

// The 18 arguments of ".uno:ExecuteSearch" for one replace-all.
constexpr int SearchArgumentCount = 18;
constexpr int SearchStringIndex = 10;
constexpr int ReplaceStringIndex = 11;
constexpr int TransliterateFlagsIndex = 16;

// TransliterateFlags: ignore width, and ignore case unless case matters.
constexpr std::int16_t MatchCaseFlags = 1024;
constexpr std::int16_t IgnoreCaseFlags = 1280;

// The record at `index` (0 to 17) for a search. Its matching shows in the
// records: case in TransliterateFlags, a regular expression as
// AlgorithmType 1, entire cells as the flag 16 of SearchFlags. A search
// through text constants only cannot be dispatched.
PropertyValue searchArgument(int index, const SearchDescription& search);

// The record that makes a search one for a regular expression: the office
// reads the kind of search from "SearchItem.AlgorithmType2" (2) and no
// longer from AlgorithmType alone. It follows the 18 when needed.
PropertyValue regularExpressionArgument();

// All records in index order: the 18, and regularExpressionArgument() for a
// regular expression.
PropertyList searchArguments(const SearchDescription& search);

// The same for plain texts and a case choice.
PropertyValue searchArgument(int index, const QString& find, const QString& replace,
                             bool matchCase);
PropertyList searchArguments(const QString& find, const QString& replace, bool matchCase);

} // namespace tess
