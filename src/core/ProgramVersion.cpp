#include "core/ProgramVersion.h"

namespace tess {

QString programVersion() {
    return QStringLiteral(TESSALINE_VERSION);
}

QString versionLine(const QString& programName) {
    return programName + QLatin1Char(' ') + programVersion();
}

} // namespace tess
