#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>

namespace tess {

// Keeps one run from storing a processed copy over what it must not lose: a
// copy this run has already written, or a file that is itself on the list
// (it would be gone before it is read, or its result would be lost). A
// file's copy may replace the file itself when the run allows it. The
// workers of a parallel run share one guard: each call is answered whole.
class OutputGuard {
public:
    explicit OutputGuard(bool mayReplaceInputs = true) : mayReplaceInputs_(mayReplaceInputs) {}

    // Why the file listed as `path` may not be stored as `outputPath`, given
    // everything listed at this moment (its own entry included); empty when
    // it may.
    QString refusal(const QString& path, const QString& outputPath, const QStringList& listed);

    // True when `outputPath` names the listed file `path` itself.
    bool replacesItself(const QString& path, const QString& outputPath);

    // Remembers that this run wrote the copy of `path` to `outputPath`.
    void written(const QString& path, const QString& outputPath);

private:
    // Folder (resolved) and name: what makes two paths the same entry.
    QString key(const QString& path);
    bool sameFile(const QString& a, const QString& b);

    std::recursive_mutex mutex_;
    bool mayReplaceInputs_;
    QHash<QString, QString> folders_;       // folder as written -> resolved
    QHash<QString, QString> writtenKeys_;   // key of a written copy -> its listed file
    QHash<QByteArray, QString> writtenIds_; // identity of a written copy -> its listed file
};

// What makes two paths the same file (device and node here); empty when
// nothing can be examined at the path.
QByteArray FileIdentity(const QString& path);

} // namespace tess
