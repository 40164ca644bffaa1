#include "gui/SetsFileActions.h"

#include "core/Dialogs.h"
#include "core/Procedure.h"
#include "gui/Form1.h"
#include "gui/Form2.h"
#include "sets/SetsFile.h"
#include "sets/SetsList.h"

namespace tess {

void saveSets(Form1& form) {
    Procedure proc(form.dialogs(), ProcId::form1("PushButton9_Click"));
    QString name;
    proc.step(100, [&] {
        name = form.dialogs().saveFile(
            QStringLiteral("Save"),
            QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"));
    });
    if (proc.check(102, [&] { return name.isEmpty(); }))
        return;
    proc.step(104, [&] {
        QStringList finds;
        QStringList replaces;
        const SetsList& sets = form.setsList();
        for (int k = 0; k < sets.count(); ++k) {
            finds << sets.findText(k);
            replaces << sets.replaceText(k);
        }
        SaveSetsFile(form.dialogs(), name, finds, replaces);
    });
}

void openLoadSetsDialog(Form1& form) {
    Form2 dialog(form);
    dialog.exec();
}

} // namespace tess
