#pragma once

#include "engine/RunInputs.h"

#include <QObject>

namespace tess {

class Form1;

// The main window's controls as the inputs of a run, read when the run asks.
// A run stops before its next file once the window was closed.
class FormRunInputs : public QObject, public RunInputs {
public:
    explicit FormRunInputs(Form1& form);
    ~FormRunInputs() override;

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
    bool stopRequested() override { return closed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1& form_;
    bool closed_ = false;
};

} // namespace tess
