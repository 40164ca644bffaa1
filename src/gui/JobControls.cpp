#include "gui/JobControls.h"

#include "gui/Form1.h"

namespace tess {

void setJobControlsEnabled(Form1& form, bool enabled) {
    for (QWidget* control : form.jobControls())
        control->setEnabled(enabled);
}

} // namespace tess
