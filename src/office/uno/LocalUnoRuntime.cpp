#include "office/uno/LocalUnoRuntime.h"

#include "core/Failure.h"
#include "office/uno/UnoText.h"

#include <QDir>
#include <QUrl>
#include <cppuhelper/bootstrap.hxx>
#include <mutex>

#if defined(Q_OS_UNIX)
#include <csignal>
#endif

namespace tess::uno {

namespace {

#if defined(Q_OS_WIN)
const QString fundamentalFile = QStringLiteral("fundamental.ini");
const QString unoFile = QStringLiteral("uno.ini");
#else
const QString fundamentalFile = QStringLiteral("fundamentalrc");
const QString unoFile = QStringLiteral("unorc");
#endif

// UNO writes to its pipe without suppressing SIGPIPE, so a write racing the
// office's death would end this program. With the signal ignored the write
// fails instead, and the bridge reports the office gone. A handler someone
// else installed is left alone.
void ignoreBrokenPipes() {
#if defined(Q_OS_UNIX)
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGPIPE, SIG_IGN);
#endif
}

css::uno::Reference<css::uno::XComponentContext> bootstrap(const QString& programFolder) {
    ignoreBrokenPipes();
    const QDir folder(programFolder);
    // Without URE_BOOTSTRAP naming the office's fundamentalrc, the first call
    // through a proxy crashes.
    qputenv("URE_BOOTSTRAP",
            (QStringLiteral("vnd.sun.star.pathname:") + folder.filePath(fundamentalFile)).toUtf8());
    try {
        return cppu::defaultBootstrap_InitialComponentContext(
            toOUString(QUrl::fromLocalFile(folder.filePath(unoFile)).toString()));
    } catch (const css::uno::Exception& error) {
        throw Failure(QStringLiteral("The UNO runtime of LibreOffice could not be started from "
                                     "%1: %2")
                          .arg(QDir::toNativeSeparators(programFolder), toQString(error.Message)));
    }
}

} // namespace

css::uno::Reference<css::uno::XComponentContext> localUnoContext(const QString& programFolder) {
    static std::mutex mutex;
    // Deliberately never released: tearing the UNO runtime down while the
    // program exits races with the runtime's own shutdown.
    static css::uno::Reference<css::uno::XComponentContext>* context = nullptr;
    const std::lock_guard lock(mutex);
    if (!context)
        context = new css::uno::Reference<css::uno::XComponentContext>(bootstrap(programFolder));
    return *context;
}

} // namespace tess::uno
