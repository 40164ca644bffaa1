#pragma once

#include "QtPrinters.h"
#include "core/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tess::test {

// The test implementation of the dialogs: every call is recorded with its
// exact texts, and answered from a script given in advance. A dialog the
// script does not expect fails the test.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Question, Input, OpenFiles, OpenFile, Save, Folder, Url };

    struct Call {
        Kind kind;
        QString text;  // message text, prompt, or the address opened
        QString title; // title of the box or dialog
        MessageIcon icon = MessageIcon::None;
        bool yesIsDefault = false;
        QString proposed; // input box proposal, or the folder browser's start folder
        QString filter;   // file dialog filter
        QObject* owner = nullptr;
        QString details; // a message's details, shown on request
    };

    ~ScriptedDialogs() override;

    // Script, in the order the dialogs are expected. `during` runs while the
    // dialog is "open", before it answers.
    using During = std::function<void()>;
    ScriptedDialogs& expectMessage(During during = {});
    ScriptedDialogs& answerQuestion(bool yes, During during = {});
    ScriptedDialogs& answerInput(std::optional<QString> answer);
    ScriptedDialogs& answerOpenFiles(QStringList paths);
    ScriptedDialogs& answerOpenFile(QString path);
    ScriptedDialogs& answerSave(QString path);
    ScriptedDialogs& answerFolder(QString path);
    ScriptedDialogs& expectOpenUrl();

    const QList<Call>& calls() const { return calls_; }
    QList<Call> callsOf(Kind kind) const;
    QStringList messageTexts() const; // texts of every Message call
    int pending() const { return int(script_.size()); }
    void clear() {
        calls_.clear();
        script_.clear();
    }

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
    struct Answer {
        Kind kind;
        bool yes = false;
        std::optional<QString> text;
        QStringList paths;
        During during;
    };
    std::optional<Answer> take(const Call& call);

    QList<Call> calls_;
    QList<Answer> script_;
};

const char* kindName(ScriptedDialogs::Kind kind);

} // namespace tess::test
