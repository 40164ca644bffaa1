#pragma once

#include <QString>
#include <optional>

namespace tess {

// Why the office's regular expressions (ICU's) would not take `pattern`, in
// plain words ("a parenthesis is opened and never closed"); nothing when they
// take it. Checked with the engine the office itself uses, so that what
// passes here passes there.
std::optional<QString> regularExpressionProblem(const QString& pattern, bool matchCase);

} // namespace tess
