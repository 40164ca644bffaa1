#include "engine/OutputFiles.h"

#include "core/Failure.h"
#include "core/PathRoutines.h"
#include "core/ProcessOwner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>
#include <filesystem>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString randomName() {
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

PlannedTarget PlannedTarget::of(const QString& path) {
    PlannedTarget target;
#if defined(Q_OS_UNIX)
    struct stat info {};
    // The name itself, not what a link there leads to: the move replaces the
    // name.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return target;
    target.absent = false;
    target.identity.resize(sizeof(info.st_dev) + sizeof(info.st_ino));
    std::memcpy(target.identity.data(), &info.st_dev, sizeof(info.st_dev));
    std::memcpy(target.identity.data() + sizeof(info.st_dev), &info.st_ino, sizeof(info.st_ino));
    target.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#else
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return target;
    target.absent = false;
    target.identity = info.canonicalFilePath().toCaseFolded().toUtf8();
    target.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return target;
}

QString WrittenByAnotherProgram(const QString& outputPath) {
    return QStringLiteral("%1 was written by another program during this run.")
        .arg(native(outputPath));
}

QString StoreFolderPrefix() {
    return QStringLiteral(".tessaline-");
}

std::optional<ProcessOwner> OwnerOfStoreFolder(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^") +
                                            QRegularExpression::escape(StoreFolderPrefix()) +
                                            QStringLiteral(R"((\d+)_(\d+)-[A-Za-z0-9]+$)"));
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return ProcessOwner{match.captured(1).toLongLong(), match.captured(2).toLongLong()};
}

int RemoveStoreFoldersOfEndedPrograms(const QString& outputFolder) {
    QDir folder(outputFolder);
    const QStringList names = folder.entryList({StoreFolderPrefix() + QLatin1Char('*')},
                                               QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString& name : names) {
        const auto owner = OwnerOfStoreFolder(name);
        if (!owner || owner->isRunning())
            continue;
        // Claimed under a name of this program first: another program that
        // cleans this folder now finds it gone, or sees it owned by a
        // program that runs, and leaves it alone.
        const QString claimed = StoreFolderPrefix() + ProcessOwner::current().tag() +
                                QStringLiteral("-") + randomName();
        if (!folder.rename(name, claimed))
            continue; // taken by another cleaner, or not ours to move
        if (QDir(folder.filePath(claimed)).removeRecursively())
            ++removed;
    }
    return removed;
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
        const QString name = namePrefix() + randomName() + QStringLiteral(".ods");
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

void TemporaryOutput::moveOnto(const QString& finalPath, const PlannedTarget& planned) {
    if (path_.isEmpty())
        throw Failure(
            QStringLiteral("There is no stored copy to move to %1.").arg(native(finalPath)));
    if (planned.absent) {
        moveToNewName(finalPath);
        return;
    }
    // The planned file must still be there, unchanged. What is left open:
    // another program that replaces or changes the file between this look
    // and the rename below (a few microseconds, against the whole processing
    // of the file that the look covers), or that holds it open and writes on
    // after the look without its time having changed yet, loses its version.
    // Nothing closes that short of a lock every writer honours; a name that
    // was free when the run planned it is safe (see moveToNewName).
    if (PlannedTarget::of(finalPath) != planned)
        throw Failure(WrittenByAnotherProgram(finalPath));
    moveOver(finalPath);
}

void TemporaryOutput::moveToNewName(const QString& finalPath) {
#if defined(Q_OS_UNIX)
    const QByteArray from = QFile::encodeName(path_);
    const QByteArray to = QFile::encodeName(finalPath);
    int error = 0;
#if defined(Q_OS_LINUX)
    // One step that fails when the name exists.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        path_.clear();
        return;
    }
    error = errno;
    if (error == EEXIST)
        throw Failure(WrittenByAnotherProgram(finalPath));
    const bool refused = error == EINVAL || error == ENOSYS || error == ENOTSUP;
#else
    const bool refused = true;
#endif
    if (refused) {
        // A file system without that kind of rename: a new link fails as
        // well when the name exists, and the temporary name goes after it.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData()); // or later with the private folder
            path_.clear();
            return;
        }
        error = errno;
        if (error == EEXIST)
            throw Failure(WrittenByAnotherProgram(finalPath));
        // Without links either (FAT): a look, then the rename, with the
        // window of the race between them.
        if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EXDEV) {
            if (PlannedTarget::of(finalPath) != PlannedTarget())
                throw Failure(WrittenByAnotherProgram(finalPath));
            moveOver(finalPath);
            return;
        }
    }
    throw Failure(QStringLiteral("%1 could not be written: %2")
                      .arg(native(finalPath), QString::fromLocal8Bit(std::strerror(error))));
#else
    // A look, then the rename, with the window of the race between them.
    if (PlannedTarget::of(finalPath) != PlannedTarget())
        throw Failure(WrittenByAnotherProgram(finalPath));
    moveOver(finalPath);
#endif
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
