#include "filelist/ListValidation.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/PathRoutines.h"
#include "core/Procedure.h"
#include "filelist/FileList.h"

#include <QList>

namespace tess {

bool IsAcceptedExtension(const QString& extension) {
    static const QLatin1String accepted[] = {QLatin1String("ods"), QLatin1String("ots"),
                                             QLatin1String("sdc"), QLatin1String("sxc"),
                                             QLatin1String("stc")};
    for (const QLatin1String& one : accepted)
        if (extension.compare(one, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString RejectedFilesQuestion(const QString& report) {
    static const QString head = QStringLiteral("These files: \r\n\r\n");
    static const QString tail =
        QStringLiteral("\r\ndo not appear to be in the expected file format because of their file "
                       "extension.\r\n\r\nWould you like to remove them from list?");
    QString text;
    text.reserve(head.size() + report.size() + tail.size());
    text += head;
    text += report;
    text += tail;
    return text;
}

void ValidateListFiles(FileList& list, Dialogs& dialogs) {
    Procedure proc(dialogs, ProcId::validateListFiles());
    int count = 0;
    proc.step(100, [&] { count = list.count(); });
    if (count == 0)
        return;

    QString report;
    QList<int> rejected;
    proc.step(102, [&] {
        for (int position = 1; position <= count; ++position) {
            const QString path = list.itemText(position);
            if (!IsAcceptedExtension(GetExtension(path))) {
                report += path;
                report += QLatin1String("\r\n");
                rejected << position;
            }
        }
    });
    if (report.isEmpty())
        return;

    bool remove = false;
    proc.step(104, [&] {
        remove = dialogs.question(RejectedFilesQuestion(report), applicationTitle(), true);
    });
    if (remove)
        proc.step(106, [&] { list.removePositions(rejected); });
}

} // namespace tess
