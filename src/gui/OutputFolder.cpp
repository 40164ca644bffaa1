#include "gui/OutputFolder.h"

#include "core/Dialogs.h"
#include "core/Procedure.h"
#include "gui/Form1.h"

#include <QDir>

namespace tess {

void browseOutputFolder(Form1& form) {
    Procedure proc(form.dialogs(), ProcId::form1("PushButton8_Click"));
    QString chosen;
    proc.step(100, [&] {
        const QString start = form.settings().lastOutputFolder();
        chosen =
            form.dialogs().browseForFolder(&form, QStringLiteral("Please select folder:"), start);
    });
    if (!proc.check(102, [&] { return !chosen.isEmpty(); }))
        return;
    proc.step(104, [&] { form.settings().setLastOutputFolder(chosen); });
    if (!chosen.endsWith(QDir::separator()))
        proc.step(106, [&] { form.setOutputFolder(chosen + QDir::separator()); });
    else
        proc.step(108, [&] { form.setOutputFolder(chosen); });
}

} // namespace tess
