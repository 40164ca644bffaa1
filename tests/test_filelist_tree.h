#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tess::test {

// A folder tree made on disk for one test. Paths are given relative to the
// tree's root with "/" and come back absolute.
struct TempTree {
    QTemporaryDir dir;

    QString root() const { return dir.path(); }
    QString path(const QString& relative) const { return dir.path() + "/" + relative; }

    // Creates the file (and its folders), empty unless given content.
    QString file(const QString& relative, const QByteArray& content = {}) const {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile out(full);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << full.toStdString();
        out.write(content);
        return full;
    }
    void files(const QStringList& relatives) const {
        for (const QString& relative : relatives)
            file(relative);
    }
    QString folder(const QString& relative) const {
        const QString full = path(relative);
        EXPECT_TRUE(QDir().mkpath(full)) << full.toStdString();
        return full;
    }
    // A symbolic link at relative leading to target (absolute or relative).
    void link(const QString& relative, const QString& target) const {
        QDir().mkpath(QFileInfo(path(relative)).path());
        EXPECT_TRUE(QFile::link(target, path(relative))) << relative.toStdString();
    }
    // The given relative paths, made absolute.
    QStringList paths(const QStringList& relatives) const {
        QStringList result;
        for (const QString& relative : relatives)
            result << path(relative);
        return result;
    }
};

} // namespace tess::test
