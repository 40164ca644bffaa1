#include "core/AppContext.h"

#include "core/Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace tess {

QString makeApplicationTitle(const QString& title) {
    QString result = title;
    bool first = true;
    while (first || result.size() > 40) {
        const qsizetype space = result.lastIndexOf(QLatin1Char(' '));
        if (space < 0)
            break; // one word: keep it whole
        result.truncate(space);
        first = false;
    }
    return result;
}

QString applicationTitle() {
    static const QString title = makeApplicationTitle(productTitle());
    return title;
}

QString systemDesktopFolder() {
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Many a home has no desktop folder (a server, a fresh account): the
    // home folder is where the user looks next.
    if (!desktop.isEmpty() && !QFileInfo(desktop).isDir())
        desktop = QDir::homePath();
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        throw Failure(QStringLiteral("The desktop folder could not be found."));
    QString path = QDir::toNativeSeparators(desktop);
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path;
}

int randomOneToHundred() {
    return QRandomGenerator::global()->bounded(1, 101);
}

} // namespace tess
