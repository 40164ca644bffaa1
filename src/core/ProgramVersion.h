#pragma once

#include <QString>

namespace tess {

// The version of Tessaline, as the project declares it: "1.0".
QString programVersion();

// The first line of --version: the program's name and the version.
QString versionLine(const QString& programName);

} // namespace tess
