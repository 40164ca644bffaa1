#pragma once

#include "office/uno/OfficeOwner.h"

#include <QString>
#include <optional>

namespace tess::uno {

// The named pipes of an office appear on Unix as socket files in /tmp, which a
// killed office leaves behind: the pipe it accepts connections on, and the
// one that makes it the single office of its profile.

// A pipe name never used before, which names this program as its owner.
QString newPipeName();

// The owner a pipe name tells, when it is a name newPipeName() gives.
std::optional<OfficeOwner> ownerOfPipe(const QString& pipeName);

// The folder of those files and the prefix of this user's pipes in it, e.g.
// "/tmp/OSL_PIPE_1000_"; empty where pipes are not files.
QString pipeFilePrefix();

// The file of the pipe of the given name; empty where pipes are not files.
QString pipeFilePath(const QString& pipeName);

// The name of the pipe that makes an office the single office of the profile
// at the given URL.
QString singleOfficePipeName(const QString& profileUrl);

} // namespace tess::uno
