#include "gui/FormRunInputs.h"

#include "gui/Form1.h"
#include "sets/SetsList.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace tess {

FormRunInputs::FormRunInputs(Form1& form) : form_(form), closeWatch_(&form) {}

int FormRunInputs::fileCount() {
    return form_.fileList().count();
}
QString FormRunInputs::filePath(int position) {
    return form_.fileList().itemText(position);
}
QString FormRunInputs::outputFolder() {
    return form_.Text3->text();
}
int FormRunInputs::selectedTab() {
    return form_.TabControl1->currentIndex();
}
QString FormRunInputs::singleFind() {
    return form_.Text1->toPlainText();
}
QString FormRunInputs::singleReplace() {
    return form_.Text2->toPlainText();
}
int FormRunInputs::setCount() {
    return form_.setsList().count();
}
QString FormRunInputs::setFind(int index) {
    return form_.setsList().findText(index);
}
QString FormRunInputs::setReplace(int index) {
    return form_.setsList().replaceText(index);
}
bool FormRunInputs::matchCase() {
    return form_.Check4->checkState() == Qt::Checked;
}
void FormRunInputs::processEvents() {
    QCoreApplication::processEvents();
}

} // namespace tess
