#include "gui/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QScrollArea>
#include <QUrl>

namespace tess {

QString displayText(const QString& text) {
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QString qtFilter(const QString& barFilter) {
    const QStringList parts = barFilter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // "*.*" means every file to the Windows dialogs the filters were
        // written for; here it would leave out names without a dot.
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'));
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        // Qt takes the patterns from the parentheses; keep the description
        // text as the user knows it and add the patterns Qt needs.
        const qsizetype open = description.indexOf(QLatin1Char('('));
        if (open >= 0)
            description = description.left(open).trimmed();
        entries << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return entries.join(QStringLiteral(";;"));
}

QWidget* QtDialogs::owner() const {
    if (QWidget* active = QApplication::activeModalWidget())
        return active;
    return parent_.data();
}

namespace {
QMessageBox::Icon toQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A message box whose text could be taller than the screen (a list of
// hundreds of rejected files) keeps its buttons on screen: the long text goes
// into a scrolling detail area.
void fitOnScreen(QMessageBox& box, const QString& text) {
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    if (lines <= 30)
        return;
    // The last lines stay as well: a question ends with what it asks.
    box.setText(text.section(QLatin1Char('\n'), 0, 19) + QStringLiteral("\n…\n") +
                text.section(QLatin1Char('\n'), -5));
    box.setDetailedText(text);
}
} // namespace

void QtDialogs::message(const QString& text, const QString& title, MessageIcon icon) {
    QMessageBox box(toQt(icon), title, displayText(text), QMessageBox::Ok, owner());
    fitOnScreen(box, displayText(text));
    box.exec();
}

void QtDialogs::messageWithDetails(const QString& text, const QString& title,
                                   const QString& details) {
    QMessageBox box(QMessageBox::NoIcon, title, displayText(text), QMessageBox::Ok, owner());
    box.setDetailedText(displayText(details));
    fitOnScreen(box, displayText(text));
    // The box names its details button itself, and again each time it is
    // pressed; its first name is ours.
    for (QAbstractButton* button : box.buttons())
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            button->setText(QStringLiteral("Show Details…"));
    box.exec();
}

bool QtDialogs::question(const QString& text, const QString& title, bool yesIsDefault) {
    QMessageBox box(QMessageBox::NoIcon, title, displayText(text),
                    QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    fitOnScreen(box, displayText(text));
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::inputBox(const QString& prompt, const QString& title,
                                           const QString& proposed) {
    bool ok = false;
    const QString answer = QInputDialog::getText(owner(), title, displayText(prompt),
                                                 QLineEdit::Normal, proposed, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

QStringList QtDialogs::openFiles(const QString& title, const QString& filter) {
    QStringList files = QFileDialog::getOpenFileNames(owner(), title, QString(), qtFilter(filter));
    for (QString& file : files)
        file = QDir::toNativeSeparators(file);
    return files;
}

QString QtDialogs::openFile(const QString& title, const QString& filter) {
    return QDir::toNativeSeparators(
        QFileDialog::getOpenFileName(owner(), title, QString(), qtFilter(filter)));
}

QString QtDialogs::saveFile(const QString& title, const QString& filter) {
    // The name is used exactly as chosen: no default suffix, and the caller
    // asks its own overwrite question.
    return QDir::toNativeSeparators(QFileDialog::getSaveFileName(
        owner(), title, QString(), qtFilter(filter), nullptr, QFileDialog::DontConfirmOverwrite));
}

QString QtDialogs::browseForFolder(QObject* owner, const QString& prompt,
                                   const QString& startFolder) {
    const QString start =
        !startFolder.isEmpty() && QFileInfo(startFolder).isDir() ? startFolder : QString();
    QWidget* parent = owner && owner->isWidgetType() ? static_cast<QWidget*>(owner) : this->owner();
    const QString chosen = QFileDialog::getExistingDirectory(parent, prompt, start);
    if (chosen.isEmpty())
        return QString();
    QString path = QDir::toNativeSeparators(QDir::cleanPath(chosen));
    // A root keeps its trailing separator, any other folder has none.
    if (path.size() > 1 && path.endsWith(QDir::separator()) && !QDir(path).isRoot())
        path.chop(1);
    return path;
}

void QtDialogs::openUrl(const QString& urlOrFolder) {
    const QUrl url =
        QFileInfo(urlOrFolder).isAbsolute() && !urlOrFolder.contains(QStringLiteral("://"))
            ? QUrl::fromLocalFile(urlOrFolder)
            : QUrl(urlOrFolder);
    QDesktopServices::openUrl(url);
}

} // namespace tess
