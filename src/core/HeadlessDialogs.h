#pragma once

#include "core/Dialogs.h"

namespace tess {

// Dialogs for a program without a window (the batch command, benchmarks):
// nobody is there to choose, so every choice is declined and nothing is
// opened. A message with details is one message, the details below the
// text. What becomes of a message is left to the program.
class HeadlessDialogs : public Dialogs {
public:
    void messageWithDetails(const QString& text, const QString& title,
                            const QString& details) override {
        message(text + QStringLiteral("\n") + details, title, MessageIcon::None);
    }
    bool question(const QString& text, const QString& title, bool) override {
        message(text, title, MessageIcon::Question);
        return false;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&) override { return {}; }
    QString browseForFolder(QObject*, const QString&, const QString&) override { return {}; }
    void openUrl(const QString&) override {}
};

} // namespace tess
