#pragma once

#include "core/AppContext.h"
#include "gui/ComboSetsList.h"
#include "gui/FileListItems.h"
#include "gui/MousePointer.h"
#include "gui/WindowLayout.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tess {

class FileListView;
class HoverFeedback;
class TaskThread;
class WindowRun;

class SetsList;

// The main window. It lays out the controls, runs the start-up sequence and
// hands every click to the code that does the work; it holds the shared state
// as the contents of its controls.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(AppContext context, QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up sequence. Returns false when the program must end before
    // the window is shown (the office suite cannot be reached).
    bool formLoad();

    AppContext& context() { return context_; }
    Dialogs& dialogs() { return *context_.dialogs; }
    SettingsStore& settings() { return *context_.settings; }
    MousePointer& pointer() { return pointer_; }
    FileList& fileList() { return fileList_; }
    SetsList& setsList() { return *setsList_; }
    // The thread of every call to the office, and the run beside the window.
    TaskThread& officeThread() { return *officeThread_; }
    WindowRun& windowRun() { return *windowRun_; }

    // True from the start of a replacement run to its end.
    bool IsRunning = false;

    // Controls, by their layout names.
    FileListView* ListView1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QPushButton* PushButton7 = nullptr;
    QPushButton* PushButton8 = nullptr;
    QPushButton* PushButton9 = nullptr;
    QPushButton* PushButton10 = nullptr;
    QPushButton* PushButton33 = nullptr;
    QPushButton* PushButton44 = nullptr;
    QTabWidget* TabControl1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPlainTextEdit* Text2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check4 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    // What the window is doing: starting the office, the file at hand.
    QLabel* StatusLine = nullptr;

    // Click handlers, named after their buttons.
    void PushButton1_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void PushButton8_Click();
    void PushButton9_Click();
    void PushButton10_Click();
    void PushButton33_Click();
    void PushButton44_Click();
    void ListView1_DblClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void wireRun();
    bool officeReachable();
    void wireHandlers();
    void applySkin();
    void loadHandCursor();
    void onText3Changed(const QString& text);
    void onTabChanged(int index);

    AppContext context_;
    MousePointer pointer_;
    FileListItems fileList_;
    std::unique_ptr<ComboSetsList> setsList_;
    HoverFeedback* hover_ = nullptr;
    std::unique_ptr<TaskThread> ownOfficeThread_; // when the context brings none
    TaskThread* officeThread_ = nullptr;
    WindowRun* windowRun_ = nullptr;
};

} // namespace tess
