// Makes the manual page of tessaline-batch: copies the page's source and puts
// the OPTIONS paragraphs, made from the command's table of options, in place
// of the line @TESSALINE_BATCH_OPTIONS@. The rest (@PROJECT_VERSION@, the
// program folder) is filled in at install time.
//
// Usage: make_batch_man_page SOURCE OUTPUT
#include "batch/BatchOptions.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QTextStream err(stderr);
    if (argc != 3) {
        err << "Usage: make_batch_man_page SOURCE OUTPUT" << Qt::endl;
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        err << source.fileName() << ": " << source.errorString() << Qt::endl;
        return 1;
    }
    QByteArray page = source.readAll();
    const QByteArray marker = "\n@TESSALINE_BATCH_OPTIONS@\n";
    const qsizetype at = page.indexOf(marker);
    if (at < 0 || page.indexOf(marker, at + 1) >= 0) {
        err << source.fileName() << ": no single line @TESSALINE_BATCH_OPTIONS@" << Qt::endl;
        return 1;
    }
    page.replace(at + 1, marker.size() - 1, tess::batchManualOptions().toUtf8());

    QSaveFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly) || output.write(page) != page.size() ||
        !output.commit()) {
        err << output.fileName() << ": " << output.errorString() << Qt::endl;
        return 1;
    }
    return 0;
}
