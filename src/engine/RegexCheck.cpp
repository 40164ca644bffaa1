#include "engine/RegexCheck.h"

#include <memory>
#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace tess {

namespace {

// ICU's reasons in plain words; the rare rest by ICU's own name.
QString reasonOf(UErrorCode code) {
    switch (code) {
    case U_REGEX_MISMATCHED_PAREN:
        return QStringLiteral("its parentheses do not pair up");
    case U_REGEX_MISSING_CLOSE_BRACKET:
        return QStringLiteral("a [ is opened and never closed");
    case U_REGEX_MAX_LT_MIN:
        return QStringLiteral("in a repetition {min,max} the maximum is below the minimum");
    case U_REGEX_BAD_INTERVAL:
        return QStringLiteral("a repetition in { } is not written {n}, {n,} or {n,m}");
    case U_REGEX_NUMBER_TOO_BIG:
        return QStringLiteral("a number in a repetition { } is too large");
    case U_REGEX_INVALID_RANGE:
        return QStringLiteral("a range in a [ ] set is incomplete or runs backwards");
    case U_REGEX_BAD_ESCAPE_SEQUENCE:
        return QStringLiteral("it holds an unknown escape after \\");
    case U_REGEX_PROPERTY_SYNTAX:
        return QStringLiteral("a property \\p{...} or \\P{...} is not one ICU knows");
    case U_REGEX_INVALID_BACK_REF:
        return QStringLiteral("a back reference names a group the expression does not have");
    case U_REGEX_LOOK_BEHIND_LIMIT:
        return QStringLiteral("a look-behind has no limit on its length");
    case U_REGEX_RULE_SYNTAX:
        return QStringLiteral("a character stands where it has no meaning (a repetition with "
                              "nothing to repeat, or a stray special character)");
    case U_REGEX_INVALID_FLAG:
        return QStringLiteral("a flag in (?...) is not one ICU knows");
    case U_REGEX_OCTAL_TOO_BIG:
        return QStringLiteral("an octal escape is above \\377");
    case U_REGEX_INVALID_CAPTURE_GROUP_NAME:
        return QStringLiteral("a group's name is not valid");
    case U_REGEX_PATTERN_TOO_BIG:
        return QStringLiteral("it is too large");
    default:
        return QStringLiteral("ICU refuses it (%1)").arg(QString::fromLatin1(u_errorName(code)));
    }
}

} // namespace

std::optional<QString> regularExpressionProblem(const QString& pattern, bool matchCase) {
    const icu::UnicodeString text(reinterpret_cast<const UChar*>(pattern.utf16()),
                                  int32_t(pattern.size()));
    UParseError where{};
    UErrorCode code = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(text, matchCase ? 0 : UREGEX_CASE_INSENSITIVE, where, code));
    if (U_SUCCESS(code) && compiled)
        return std::nullopt;
    return reasonOf(code);
}

} // namespace tess
