#include "sets/SetsList.h"

#include <QStringList>

namespace tess {

std::pair<QString, QString> splitSetAnswer(const QString& answer) {
    const QStringList pieces = answer.split(QStringLiteral("::"));
    return {pieces.value(0), pieces.value(1)};
}

} // namespace tess
