#include "batch/FileListSource.h"

#include "core/Failure.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace tess {

FileList splitFileList(const QByteArray& data, bool nullSeparated) {
    FileList list;
    const char separator = nullSeparated ? '\0' : '\n';
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf(separator, start);
        if (end < 0)
            end = data.size();
        QByteArray name = data.mid(start, end - start);
        if (!nullSeparated && name.endsWith('\r'))
            name.chop(1);
        if (!name.isEmpty()) {
            const QString path = QFile::decodeName(name);
            if (QFile::encodeName(path) == name)
                list.paths << path;
            else
                list.undecodable << name;
        }
        start = end + 1;
    }
    return list;
}

QByteArray readFileListSource(const QString& source) {
    QFile file;
    bool opened = false;
    if (source == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(source);
        opened = file.open(QIODevice::ReadOnly);
    }
    const QString name = source == QLatin1String("-") ? QStringLiteral("standard input")
                                                      : QDir::toNativeSeparators(source);
    if (!opened)
        throw Failure(QStringLiteral("The list of files %1 could not be read: %2.")
                          .arg(name, file.errorString()));
    const QByteArray data = file.readAll(); // to the end of the file or pipe
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("The list of files %1 could not be read: %2.")
                          .arg(name, file.errorString()));
    return data;
}

} // namespace tess
