#pragma once

#include <QString>

namespace tess::uno {

// The message of an office exception, made readable: an office error code
// ("0xc10(Error Area:Io Class:Write Code:16)") becomes a plain phrase with the
// code kept in brackets, and the office's source locations (" at ./sfx2/...")
// are dropped. Other messages come back trimmed.
QString describeOfficeError(const QString& message);

} // namespace tess::uno
