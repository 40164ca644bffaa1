#include "office/uno/OfficeProcess.h"

#include "core/Failure.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QUrl>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <csignal>
#include <sys/prctl.h>
#endif

namespace tess::uno {

namespace {

// The private office reads its inputs and writes new files; it never edits a
// file in place. Without locking it leaves no lock files beside the user's
// files (a killed office would leave them behind), and a file open in the
// user's own office, or locked by an office that died, still loads.
const char* const profileSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
    "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"UseLocking\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n"
    "</oor:items>\n";

} // namespace

OfficeProcess::OfficeProcess()
    : profile_(QDir::temp().filePath(QStringLiteral("tessaline-office-XXXXXX"))) {}

OfficeProcess::~OfficeProcess() {
    kill();
}

void OfficeProcess::start(const OfficeInstallation& office, const QString& pipeName,
                          std::chrono::milliseconds deadline) {
    kill();
    if (!profile_.isValid())
        throw Failure(QStringLiteral("No private office profile could be made in the temporary "
                                     "folder %1: %2.")
                          .arg(QDir::toNativeSeparators(QDir::tempPath()), profile_.errorString()));

    prepareProfile();
    auto process = std::make_unique<QProcess>();
    process->setProgram(office.executable);
    process->setArguments({QStringLiteral("--headless"), QStringLiteral("--invisible"),
                           QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                           QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"),
                           QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipeName),
                           QStringLiteral("-env:UserInstallation=%1").arg(profileUrl())});
    // Paths with letters beyond ASCII fail under the C locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
#if defined(Q_OS_LINUX)
    // Should this program die without ending its office, the office ends too.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    process->start();
    if (!process->waitForStarted(static_cast<int>(deadline.count())))
        throw Failure(
            QStringLiteral("The office program %1 could not be started: %2.")
                .arg(QDir::toNativeSeparators(office.executable), process->errorString()));
    process_ = std::move(process);
    pipeName_ = pipeName;
}

bool OfficeProcess::endsWithin(int milliseconds) {
    if (!process_ || process_->state() == QProcess::NotRunning)
        return true;
    return process_->waitForFinished(milliseconds);
}

int OfficeProcess::exitCode() const {
    if (!process_ || process_->exitStatus() == QProcess::CrashExit)
        return -1;
    return process_->exitCode();
}

qint64 OfficeProcess::processId() const {
    return process_ && process_->state() != QProcess::NotRunning ? process_->processId() : 0;
}

void OfficeProcess::kill() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(10000);
    }
    process_.reset();
    removePipes();
}

void OfficeProcess::prepareProfile() {
    const QDir profile(profile_.path());
    const QString settings = profile.filePath(QStringLiteral("user/registrymodifications.xcu"));
    if (QFileInfo::exists(settings))
        return;
    QFile file(settings);
    if (!profile.mkpath(QStringLiteral("user")) || !file.open(QIODevice::WriteOnly) ||
        file.write(profileSettings) < 0 || !file.flush())
        throw Failure(QStringLiteral("The private office profile could not be prepared in %1: %2.")
                          .arg(QDir::toNativeSeparators(profile.path()), file.errorString()));
}

QString OfficeProcess::profileUrl() const {
    return QString::fromUtf8(QUrl::fromLocalFile(profile_.path()).toEncoded());
}

void OfficeProcess::removePipes() {
#if defined(Q_OS_UNIX)
    // A killed office leaves its pipes behind in /tmp: the one it accepted
    // connections on, and the one that makes it the single office of its
    // profile, named after the MD5 digest of the profile's URL in UTF-16 (each
    // byte in hexadecimal without leading zero). Both names are ours alone.
    const QString folder = QStringLiteral("/tmp/OSL_PIPE_%1_").arg(::getuid());
    if (!pipeName_.isEmpty())
        QFile::remove(folder + pipeName_);
    const QString url = profileUrl();
    QByteArray utf16;
    for (const QChar c : url)
        utf16.append(static_cast<char>(c.unicode() & 0xff))
            .append(static_cast<char>(c.unicode() >> 8));
    QString digest;
    for (const char byte : QCryptographicHash::hash(utf16, QCryptographicHash::Md5))
        digest += QString::number(static_cast<unsigned char>(byte), 16);
    QFile::remove(folder + QStringLiteral("SingleOfficeIPC_") + digest);
#endif
    pipeName_.clear();
}

} // namespace tess::uno
