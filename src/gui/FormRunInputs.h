#pragma once

#include "engine/RunInputs.h"
#include "gui/WindowCloseWatch.h"

namespace tess {

class Form1;

// The main window's controls as the inputs of a run, read when the run asks.
// A run stops before its next file once the window was closed.
class FormRunInputs : public RunInputs {
public:
    explicit FormRunInputs(Form1& form);

    int fileCount() override;
    QString filePath(int position) override;
    QString outputFolder() override;
    int selectedTab() override;
    QString singleFind() override;
    QString singleReplace() override;
    int setCount() override;
    QString setFind(int index) override;
    QString setReplace(int index) override;
    bool matchCase() override;
    void processEvents() override;
    bool stopRequested() override { return closeWatch_.closed(); }

private:
    Form1& form_;
    WindowCloseWatch closeWatch_;
};

} // namespace tess
