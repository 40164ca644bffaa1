#pragma once

#include "gui/MousePointer.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tess {

class Form1;
class HoverFeedback;

// The Load Sets dialog: a text file of find/replace sets and the separator
// between find and replace text; Load appends the file's sets to the main
// window's sets list and closes the dialog. The separator is remembered at
// every change.
class Form2 : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog over the main window and runs its opening steps.
    explicit Form2(Form1& form);
    ~Form2() override;

    MousePointer& pointer() { return pointer_; }

    // The help text: 18 lines joined by CR LF.
    static QString helpText();
    // Told when the sets list filled up before the end of a file.
    static QString setsNotLoadedMessage(int remaining);

private:
    void buildLayout();
    void wireHandlers();
    void formLoad();

    // What the controls do.
    void load();
    void cancel();
    void showHelp();
    void browse();
    void storeSeparator(const QString& separator);
    void appendSets(const QString& text, const QString& separator);

    Form1& form_;
    MousePointer pointer_;
    HoverFeedback* hover_ = nullptr;

    // The controls; their object names are the layout names.
    QLabel* fileLabel_ = nullptr;         // Label1_0
    QLineEdit* fileEdit_ = nullptr;       // Text1
    QPushButton* browseButton_ = nullptr; // PushButton16
    QLabel* separatorLabel_ = nullptr;    // Label1_1
    QLineEdit* separatorEdit_ = nullptr;  // Text2
    QPushButton* helpButton_ = nullptr;   // PushButton3
    QPushButton* loadButton_ = nullptr;   // PushButton1
    QPushButton* cancelButton_ = nullptr; // PushButton2
};

} // namespace tess
