#include "gui/OutputFolder.h"

#include "core/Dialogs.h"
#include "core/Procedure.h"
#include "core/SettingsStore.h"
#include "gui/Form1.h"

#include <QDir>
#include <QLineEdit>

namespace tess {

void browseOutputFolder(Form1& form) {
    Procedure proc(form.dialogs(), ProcId::form1("PushButton8_Click"));
    QString chosen;
    proc.step(100, [&] {
        const QString start = form.settings().read(QStringLiteral("LastFolderDot"), QString());
        chosen =
            form.dialogs().browseForFolder(&form, QStringLiteral("Please select folder:"), start);
    });
    if (!proc.check(102, [&] { return !chosen.isEmpty(); }))
        return;
    proc.step(104, [&] { form.settings().write(QStringLiteral("LastFolderDot"), chosen); });
    if (!chosen.endsWith(QDir::separator()))
        proc.step(106, [&] { form.Text3->setText(chosen + QDir::separator()); });
    else
        proc.step(108, [&] { form.Text3->setText(chosen); });
}

} // namespace tess
