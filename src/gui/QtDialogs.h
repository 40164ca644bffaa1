#pragma once

#include "core/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace tess {

// Turns the program's CR LF and bare CR line breaks into plain line breaks.
QString displayText(const QString& text);

// The dialogs as the user sees them: QMessageBox, QInputDialog, QFileDialog
// and QDesktopServices, owned by the window that is set as parent.
class QtDialogs : public Dialogs {
public:
    void setParent(QWidget* parent) { parent_ = parent; }

    void message(const QString& text, const QString& title, MessageIcon icon) override;
    void messageWithDetails(const QString& text, const QString& title,
                            const QString& details) override;
    bool question(const QString& text, const QString& title, bool yesIsDefault) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& proposed) override;
    QStringList openFiles(const QString& title, const QString& filter) override;
    QString openFile(const QString& title, const QString& filter) override;
    QString saveFile(const QString& title, const QString& filter) override;
    QString browseForFolder(QObject* owner, const QString& prompt,
                            const QString& startFolder) override;
    void openUrl(const QString& urlOrFolder) override;

private:
    QWidget* owner() const;
    QPointer<QWidget> parent_;
};

// Turns a filter of the form "Description|patterns|Description|patterns" into
// Qt's ";;"-separated form ("Description (*.a *.b)").
QString qtFilter(const QString& barFilter);

} // namespace tess
