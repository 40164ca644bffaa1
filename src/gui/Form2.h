#pragma once

#include "gui/MousePointer.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tess {

class Form1;
class HoverFeedback;

// The Load Sets dialog: a text file of find/replace sets and the separator
// between find and replace text; Load appends the file's sets to the main
// window's sets list and closes the dialog. The separator is remembered
// under "Form2.Text2" at every change.
class Form2 : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog over the main window and runs its opening steps.
    explicit Form2(Form1& form);
    ~Form2() override;

    MousePointer& pointer() { return pointer_; }

    // Controls, by their layout names; Label1 is a pair (index 0 and 1).
    std::array<QLabel*, 2> Label1{};
    QLineEdit* Text1 = nullptr;
    QPushButton* PushButton16 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;

    void Form_Load();
    void PushButton1_Click();  // Load
    void PushButton2_Click();  // Cancel
    void PushButton3_Click();  // help
    void PushButton16_Click(); // browse

    // The help text: 18 lines joined by CR LF.
    static QString helpText();
    // Told when the sets list filled up before the end of a file.
    static QString setsNotLoadedMessage(int remaining);

private:
    void buildLayout();
    void wireHandlers();
    void onText2Changed(const QString& text);
    void appendSets(const QString& text, const QString& separator);

    Form1& form_;
    MousePointer pointer_;
    HoverFeedback* hover_ = nullptr;
};

} // namespace tess
