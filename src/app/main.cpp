// Tessaline: wiring only. The behaviour lives in the library.
#include "core/AppContext.h"
#include "core/SettingsStore.h"
#include "core/WaitSeconds.h"
#include "gui/Form1.h"
#include "gui/QtDialogs.h"
#include "office/uno/CreateOfficeBridge.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace {

bool hasDisplay() {
#if defined(Q_OS_LINUX)
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
#else
    return true;
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "Tessaline is a desktop program and needs a display, but none was found "
                     "(DISPLAY is not set).\n"
                     "Start it from a desktop session, or on a machine without a screen run it "
                     "under a virtual display:\n"
                     "    xvfb-run -a %s\n",
                     argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaline"));

    tess::QtDialogs dialogs;
    tess::QSettingsStore settings;
    const std::unique_ptr<tess::OfficeBridge> office = tess::createOfficeBridge();

    tess::AppContext context;
    context.dialogs = &dialogs;
    context.settings = &settings;
    context.office = office.get();
    context.programFolder = QDir::cleanPath(QCoreApplication::applicationDirPath());
    context.desktopFolder = tess::systemDesktopFolder;
    context.drawOneToHundred = tess::randomOneToHundred;
    context.waitSeconds = tess::WaitSeconds;

    tess::Form1 form(context);
    dialogs.setParent(&form);
    if (!form.formLoad())
        return 0;
    form.show();
    return app.exec();
}
