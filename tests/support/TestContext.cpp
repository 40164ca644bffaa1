#include "TestContext.h"

#include <QDir>

namespace tess::test {

TestContext::TestContext() {
    programFolder = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(programFolder);
    QDir().mkpath(dir.filePath(QStringLiteral("desktop")));
    desktop = dir.filePath(QStringLiteral("desktop")) + QLatin1Char('/');
    settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    settings = std::make_unique<QSettingsStore>(settingsFile);
}

AppContext TestContext::context(OfficeBridge* office) {
    AppContext ctx;
    ctx.dialogs = &dialogs;
    ctx.settings = settings.get();
    ctx.office = office;
    ctx.programFolder = programFolder;
    ctx.desktopFolder = [this] { return desktop; };
    ctx.drawOneToHundred = [this] { return draw; };
    ctx.waitSeconds = [this](double seconds) { waits.append(seconds); };
    return ctx;
}

void TestContext::reopenSettings() {
    settings = std::make_unique<QSettingsStore>(settingsFile);
}

QString TestContext::builtProgramFolder() {
    return QStringLiteral(TESSALINE_PROGRAM_DIR);
}

} // namespace tess::test
