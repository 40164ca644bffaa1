#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QObject;

namespace tess {

enum class MessageIcon { None, Exclamation, Question, Information, Critical };

// Every modal interaction of the program goes through this interface, so that
// tests can script the answers and check the exact texts. Texts keep the
// program's own line breaks (CR LF, bare CR); an implementation that shows
// them turns both into line breaks.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message with one OK button.
    virtual void message(const QString& text, const QString& title,
                         MessageIcon icon = MessageIcon::None) = 0;

    // A message with one OK button and a "Show Details…" button that shows
    // `details` below it (one line each, as long as needed).
    virtual void messageWithDetails(const QString& text, const QString& title,
                                    const QString& details) = 0;

    // A Yes/No question; returns true for Yes.
    virtual bool question(const QString& text, const QString& title, bool yesIsDefault = true) = 0;

    // The one-line input box; returns the answer, or nothing on Cancel.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& proposed) = 0;

    // Open-file dialog allowing several files; returns the chosen paths in
    // the dialog's order, empty on Cancel.
    virtual QStringList openFiles(const QString& title, const QString& filter) = 0;

    // Open-file dialog for one file; returns the path, empty on Cancel.
    virtual QString openFile(const QString& title, const QString& filter) = 0;

    // Save dialog; returns the chosen name exactly as chosen, empty on Cancel.
    virtual QString saveFile(const QString& title, const QString& filter) = 0;

    // Folder browser that preselects startFolder when it exists. Returns the
    // chosen folder (a root keeps its trailing separator, any other folder
    // has none), or the empty text on Cancel.
    virtual QString browseForFolder(QObject* owner, const QString& prompt,
                                    const QString& startFolder) = 0;

    // Opens a web address or a local folder with the desktop's default
    // handler. The outcome is not reported.
    virtual void openUrl(const QString& urlOrFolder) = 0;
};

} // namespace tess
