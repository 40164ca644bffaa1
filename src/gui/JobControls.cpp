#include "gui/JobControls.h"

#include "gui/FileListView.h"
#include "gui/Form1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tess {

void setJobControlsEnabled(Form1& form, bool enabled) {
    // The pages hold the boxes and the sets buttons.
    for (QWidget* control : std::initializer_list<QWidget*>{
             form.ListView1, form.PushButton1, form.PushButton6, form.PushButton3, form.PushButton4,
             form.TabControl1, form.Check4, form.Text3, form.PushButton8})
        control->setEnabled(enabled);
}

} // namespace tess
