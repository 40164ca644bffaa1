#include "engine/OutputGuard.h"

#include "core/Failure.h"
#include "core/PathRoutines.h"
#include "core/ProcessOwner.h"
#include "engine/OutputFiles.h"
#include "engine/ReplaceJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tess {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kNames = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kNames = Qt::CaseSensitive;
#endif

// The file name of a path, without building a QFileInfo: the list is
// searched for every file of a run.
QStringView nameOf(const QString& path) {
    qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    cut = std::max(cut, path.lastIndexOf(QLatin1Char('\\')));
#endif
    return QStringView(path).mid(cut + 1);
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QByteArray FileIdentity(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QByteArray();
    QByteArray identity(sizeof(info.st_dev) + sizeof(info.st_ino), Qt::Uninitialized);
    std::memcpy(identity.data(), &info.st_dev, sizeof(info.st_dev));
    std::memcpy(identity.data() + sizeof(info.st_dev), &info.st_ino, sizeof(info.st_ino));
    return identity;
#else
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath().toCaseFolded().toUtf8() : QByteArray();
#endif
}

OutputGuard::OutputGuard(bool mayReplaceInputs) : mayReplaceInputs_(mayReplaceInputs) {}

OutputGuard::~OutputGuard() {
    removeStoreFolders();
}

PlannedTarget OutputGuard::planned(const QString& outputPath) {
    const std::lock_guard lock(mutex_);
    const QString outputKey = key(outputPath);
    if (const auto noted = planned_.constFind(outputKey); noted != planned_.constEnd())
        return *noted;
    return *planned_.insert(outputKey, PlannedTarget::of(outputPath));
}

void PlanOutputs(OutputGuard& guard, const ReplaceJob& job) {
    if (job.dryRun)
        return;
    for (const QString& file : job.files)
        if (!file.isEmpty())
            guard.planned(PlannedOutputPath(job.outputFolder, file, job.keepFormats));
}

QString OutputGuard::storeFolder(const QString& outputFolder) {
    const std::lock_guard lock(mutex_);
    const QString canonical = QFileInfo(outputFolder).canonicalFilePath();
    const QString folderKey = canonical.isEmpty() ? QDir::cleanPath(outputFolder) : canonical;
    if (const auto made = storeFolders_.constFind(folderKey); made != storeFolders_.constEnd())
        return (*made)->path();
    RemoveStoreFoldersOfEndedPrograms(outputFolder);
    auto folder = std::make_shared<QTemporaryDir>(QDir(outputFolder)
                                                      .filePath(StoreFolderPrefix() +
                                                                ProcessOwner::current().tag() +
                                                                QStringLiteral("-XXXXXX")));
    if (!folder->isValid())
        throw Failure(QStringLiteral("No temporary file could be created in %1: %2")
                          .arg(native(outputFolder), folder->errorString()));
    storeFolders_.insert(folderKey, folder);
    return folder->path();
}

void OutputGuard::removeStoreFolders() {
    const std::lock_guard lock(mutex_);
    storeFolders_.clear(); // each folder goes with everything in it
}

QString OutputGuard::key(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    auto resolved = folders_.constFind(folder);
    if (resolved == folders_.constEnd()) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        resolved =
            folders_.insert(folder, canonical.isEmpty() ? QDir::cleanPath(folder) : canonical);
    }
    const QString result = *resolved + QLatin1Char('/') + info.fileName();
    return kNames == Qt::CaseInsensitive ? result.toCaseFolded() : result;
}

bool OutputGuard::sameFile(const QString& a, const QString& b) {
    // Two names may lead to one file (links, a file system that ignores
    // case); where both exist the file system decides.
    const QByteArray first = FileIdentity(a);
    const QByteArray second = first.isEmpty() ? QByteArray() : FileIdentity(b);
    if (!first.isEmpty() && !second.isEmpty())
        return first == second;
    return key(a) == key(b);
}

bool OutputGuard::replacesItself(const QString& path, const QString& outputPath) {
    const std::lock_guard lock(mutex_);
    return nameOf(path).compare(nameOf(outputPath), Qt::CaseInsensitive) == 0 &&
           sameFile(path, outputPath);
}

QString OutputGuard::refusal(const QString& path, const QString& outputPath,
                             const QStringList& listed) {
    const std::lock_guard lock(mutex_);
    const QString outputKey = key(outputPath);
    QString earlier = writtenKeys_.value(outputKey);
    if (earlier.isNull()) {
        const QByteArray identity = FileIdentity(outputPath);
        if (!identity.isEmpty())
            earlier = writtenIds_.value(identity);
    }
    if (!earlier.isNull())
        return QStringLiteral("would overwrite the result of %1").arg(native(earlier));

    const bool itself = replacesItself(path, outputPath);
    if (!itself) {
        const QStringView outputName = nameOf(outputPath);
        for (const QString& entry : listed) {
            // Only a file of the same name can be the same file.
            if (nameOf(entry).compare(outputName, Qt::CaseInsensitive) != 0)
                continue;
            if (sameFile(entry, outputPath) && !sameFile(entry, path))
                return QStringLiteral("would overwrite the listed file %1").arg(native(entry));
        }
    }
    if (itself && !mayReplaceInputs_)
        return QStringLiteral("is in the output folder; use --in-place to replace it");
    return QString();
}

void OutputGuard::written(const QString& path, const QString& outputPath) {
    const std::lock_guard lock(mutex_);
    writtenKeys_.insert(key(outputPath), path);
    const QByteArray identity = FileIdentity(outputPath);
    if (!identity.isEmpty())
        writtenIds_.insert(identity, path);
}

} // namespace tess
