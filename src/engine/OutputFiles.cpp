#include "engine/OutputFiles.h"

#include "core/Failure.h"
#include "core/PathRoutines.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <filesystem>
#include <system_error>

namespace tess {

QString FinalOutputName(const QString& fileName) {
    return FinalOutputName(fileName, QStringLiteral("ods"));
}

QString FinalOutputName(const QString& fileName, const QString& newExtension) {
    const QString extension = GetExtension(fileName);
    if (extension == fileName) // no dot after the first character
        return fileName + QLatin1Char('.') + newExtension;
    return fileName.chopped(extension.size()) + newExtension;
}

StoreFormat OutputFormatFor(const QString& fileName, bool keepFormat) {
    const QString extension = GetExtension(fileName);
    if (!keepFormat || extension == fileName) // no dot after the first character
        return openDocumentSpreadsheet();
    return keptFormatFor(extension);
}

QString PlannedOutputPath(const QString& outputFolder, const QString& inputPath, bool keepFormat) {
    const QString name = GetFileName(inputPath);
    return CollapseBackslashes(outputFolder + QDir::separator() +
                               FinalOutputName(name, OutputFormatFor(name, keepFormat).extension));
}

QString FolderOfPath(const QString& path) {
    const qsizetype last = path.lastIndexOf(QDir::separator());
    if (last < 0)
        return QStringLiteral(".");
    if (last == 0)
        return path.left(1);
    return path.left(last);
}

bool DiskIsFull(const QString& folder) {
    constexpr qint64 kRoomNeeded = 1024 * 1024;
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.isReady() && disk.bytesAvailable() >= 0 &&
           disk.bytesAvailable() < kRoomNeeded;
}

QString OutputFailure(const QString& outputPath, const QString& description) {
    if (DiskIsFull(FolderOfPath(outputPath)))
        return QStringLiteral("%1 could not be written: the disk is full.")
            .arg(QDir::toNativeSeparators(outputPath));
    return description;
}

QString TemporaryOutput::namePrefix() {
    return QStringLiteral(".~tessaline-");
}

TemporaryOutput::~TemporaryOutput() {
    discard();
}

void TemporaryOutput::create(const QString& folder) {
    discard();
    QString lastError;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = namePrefix() +
                             QString::number(QRandomGenerator::global()->generate64(), 36) +
                             QStringLiteral(".ods");
        const QString candidate =
            folder.endsWith(QDir::separator()) ? folder + name : folder + QDir::separator() + name;
        QFile file(candidate);
        // NewOnly: the system guarantees that the file did not exist before.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            path_ = candidate;
            return;
        }
        lastError = file.errorString();
        if (!QFile::exists(candidate))
            break; // not a clash: the folder refuses new files
    }
    throw Failure(QStringLiteral("No temporary file could be created in %1: %2")
                      .arg(QDir::toNativeSeparators(folder), lastError));
}

void TemporaryOutput::moveOver(const QString& finalPath) {
    if (path_.isEmpty())
        throw Failure(QStringLiteral("There is no stored copy to move to %1.")
                          .arg(QDir::toNativeSeparators(finalPath)));
#if defined(Q_OS_WIN)
    // Windows refuses to replace a read-only file.
    QFile target(finalPath);
    if (target.exists() && !(target.permissions() & QFileDevice::WriteUser))
        target.setPermissions(target.permissions() | QFileDevice::WriteUser);
#endif
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(path_.toStdU16String()),
                            std::filesystem::path(finalPath.toStdU16String()), error);
    if (error)
        throw Failure(
            QStringLiteral("%1 could not be replaced: %2")
                .arg(QDir::toNativeSeparators(finalPath), QString::fromLocal8Bit(error.message())));
    path_.clear();
}

void TemporaryOutput::discard() {
    if (path_.isEmpty())
        return;
    // No event handling here: this also runs while a file is abandoned.
    if (QFile::exists(path_) && !QFile::remove(path_)) {
        try {
            ForceDeleteFile(path_);
        } catch (const Failure&) {
        }
    }
    path_.clear();
}

} // namespace tess
