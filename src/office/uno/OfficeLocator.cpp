#include "office/uno/OfficeLocator.h"

#include "core/Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <optional>

namespace tess::uno {

namespace {

const QString officeProcessName = QStringLiteral("soffice.bin");

// The installation around a launcher, soffice.bin or a program folder.
std::optional<OfficeInstallation> installationAt(const QString& location) {
    if (location.isEmpty())
        return std::nullopt;
    const QFileInfo info(location);
    if (!info.exists())
        return std::nullopt;
    const QString canonical = info.canonicalFilePath();
    const QString folder = info.isDir() ? canonical : QFileInfo(canonical).absolutePath();
    const QFileInfo executable(QDir(folder).filePath(officeProcessName));
    if (!executable.isFile() || !executable.isExecutable())
        return std::nullopt;
    return OfficeInstallation{folder, executable.filePath()};
}

QStringList usualProgramFolders() {
    QStringList folders;
#if defined(Q_OS_WIN)
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const QString root = qEnvironmentVariable(variable);
        if (!root.isEmpty())
            folders << QDir(root).filePath(QStringLiteral("LibreOffice/program"));
    }
#else
    folders << QStringLiteral(TESSALINE_OFFICE_PROGRAM_DIR)
            << QStringLiteral("/usr/lib/libreoffice/program")
            << QStringLiteral("/usr/lib64/libreoffice/program")
            << QStringLiteral("/usr/local/lib/libreoffice/program");
    // Installations from the office's own packages: /opt/libreoffice<version>.
    const QDir opt(QStringLiteral("/opt"));
    const QStringList versions =
        opt.entryList({QStringLiteral("libreoffice*")}, QDir::Dirs, QDir::Name | QDir::Reversed);
    for (const QString& version : versions)
        folders << opt.filePath(version + QStringLiteral("/program"));
#endif
    return folders;
}

} // namespace

OfficeInstallation findOffice(const QString& configuredLocation) {
    if (!configuredLocation.isEmpty()) {
        if (auto found = installationAt(configuredLocation))
            return *found;
        throw Failure(QStringLiteral("LibreOffice was not found at the configured location "
                                     "\"%1\": it holds no %2.")
                          .arg(QDir::toNativeSeparators(configuredLocation), officeProcessName));
    }
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (auto found = installationAt(onPath))
        return *found;
    for (const QString& folder : usualProgramFolders()) {
        if (auto found = installationAt(folder))
            return *found;
    }
    throw Failure(QStringLiteral("LibreOffice was not found. Install LibreOffice Calc, or name "
                                 "its soffice program in the environment variable "
                                 "TESSALINE_SOFFICE."),
                  ErrorNumber::OfficeNotInstalled);
}

} // namespace tess::uno
