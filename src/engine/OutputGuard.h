#pragma once

#include "engine/OutputFiles.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

class QTemporaryDir;

namespace tess {

// Keeps one run from storing a processed copy over what it must not lose: a
// copy this run has already written, or a file that is itself on the list
// (it would be gone before it is read, or its result would be lost). A
// file's copy may replace the file itself when the run allows it. The
// workers of a parallel run share one guard: each call is answered whole.
// It also holds the run's private store folders (see StoreFolderPrefix).
class OutputGuard {
public:
    explicit OutputGuard(bool mayReplaceInputs = true);
    ~OutputGuard();
    OutputGuard(const OutputGuard&) = delete;
    OutputGuard& operator=(const OutputGuard&) = delete;

    // Why the file listed as `path` may not be stored as `outputPath`, given
    // everything listed at this moment (its own entry included); empty when
    // it may.
    QString refusal(const QString& path, const QString& outputPath, const QStringList& listed);

    // True when `outputPath` names the listed file `path` itself.
    bool replacesItself(const QString& path, const QString& outputPath);

    // Remembers that this run wrote the copy of `path` to `outputPath`.
    void written(const QString& path, const QString& outputPath);

    // What stood at `outputPath` when the run first planned it: noted now
    // when it was not noted before.
    PlannedTarget planned(const QString& outputPath);

    // The private folder the run stores its copies for outputFolder in. The
    // first call for a folder removes the store folders that ended programs
    // left there, and makes the run's own: one cleaner per run, whichever
    // worker asks first. Throws tess::Failure when the folder cannot be made.
    QString storeFolder(const QString& outputFolder);
    // Removes the run's store folders with whatever is in them; also done
    // when the guard goes.
    void removeStoreFolders();

private:
    // Folder (resolved) and name: what makes two paths the same entry.
    QString key(const QString& path);
    bool sameFile(const QString& a, const QString& b);

    std::recursive_mutex mutex_;
    bool mayReplaceInputs_;
    QHash<QString, QString> folders_;       // folder as written -> resolved
    QHash<QString, QString> writtenKeys_;   // key of a written copy -> its listed file
    QHash<QByteArray, QString> writtenIds_; // identity of a written copy -> its listed file
    QHash<QString, PlannedTarget> planned_; // key of an output -> what stood there
    // Output folder (resolved) -> the run's store folder in it.
    QHash<QString, std::shared_ptr<QTemporaryDir>> storeFolders_;
};

struct ReplaceJob;
// Notes what stands at the final name of every file of the job (nothing, for
// a preview, which stores nothing).
void PlanOutputs(OutputGuard& guard, const ReplaceJob& job);

// What makes two paths the same file (device and node here); empty when
// nothing can be examined at the path.
QByteArray FileIdentity(const QString& path);

} // namespace tess
