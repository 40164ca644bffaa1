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

// The record at `index` (0 to 17) for the given texts and case choice.
PropertyValue searchArgument(int index, const QString& find, const QString& replace,
                             bool matchCase);

// All 18 records in index order.
PropertyList searchArguments(const QString& find, const QString& replace, bool matchCase);

} // namespace tess
