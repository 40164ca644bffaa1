#include "gui/AddFilesDialog.h"
#include "core/PathRoutines.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/Procedure.h"
#include "filelist/FileList.h"
#include "filelist/ListValidation.h"
#include "filelist/ListedPath.h"

namespace tess {

void AddFilesFromDialog(FileList& list, Dialogs& dialogs) {
    Procedure proc(dialogs, ProcId::form1("PushButton1_Click"));
    QStringList chosen;
    bool tooMany = false;
    proc.setSpecialHandler([&](int, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Failure& failure) {
            tooMany = failure.number() == ErrorNumber::DialogBufferTooSmall;
        } catch (...) {
        }
        return tooMany;
    });
    proc.step(100, [&] { chosen = dialogs.openFiles(kAddFilesTitle, kAddFilesFilter); });
    proc.setSpecialHandler({});
    if (tooMany) {
        proc.step(102, [&] { dialogs.message(kTooManyFilesMessage, applicationTitle()); });
        return;
    }

    if (chosen.size() == 1) {
        proc.step(104, [&] { list.append(chosen.first()); });
    } else if (chosen.size() > 1) {
        proc.step(106, [&] {
            QStringList paths;
            paths.reserve(chosen.size());
            for (const QString& path : std::as_const(chosen))
                paths << CollapseBackslashes(path);
            list.appendAll(paths);
        });
    }
    proc.step(108, [&] { ValidateListFiles(list, dialogs); });
}

} // namespace tess
