#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace tess::test {

const char* kindName(ScriptedDialogs::Kind kind) {
    switch (kind) {
    case ScriptedDialogs::Kind::Message:
        return "message";
    case ScriptedDialogs::Kind::Question:
        return "question";
    case ScriptedDialogs::Kind::Input:
        return "input box";
    case ScriptedDialogs::Kind::OpenFiles:
        return "open-files dialog";
    case ScriptedDialogs::Kind::OpenFile:
        return "open-file dialog";
    case ScriptedDialogs::Kind::Save:
        return "save dialog";
    case ScriptedDialogs::Kind::Folder:
        return "folder browser";
    case ScriptedDialogs::Kind::Url:
        return "open URL";
    }
    return "?";
}

ScriptedDialogs::~ScriptedDialogs() {
    EXPECT_EQ(script_.size(), 0) << "scripted dialogs that never came, first: "
                                 << (script_.isEmpty() ? "" : kindName(script_.first().kind));
}

ScriptedDialogs& ScriptedDialogs::expectMessage(During during) {
    script_.append({Kind::Message, false, std::nullopt, {}, std::move(during)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerQuestion(bool yes, During during) {
    script_.append({Kind::Question, yes, std::nullopt, {}, std::move(during)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerInput(std::optional<QString> answer) {
    script_.append({Kind::Input, false, std::move(answer), {}, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerOpenFiles(QStringList paths) {
    script_.append({Kind::OpenFiles, false, std::nullopt, std::move(paths), {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerOpenFile(QString path) {
    script_.append({Kind::OpenFile, false, std::move(path), {}, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerSave(QString path) {
    script_.append({Kind::Save, false, std::move(path), {}, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerFolder(QString path) {
    script_.append({Kind::Folder, false, std::move(path), {}, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectOpenUrl() {
    script_.append({Kind::Url, false, std::nullopt, {}, {}});
    return *this;
}

QList<ScriptedDialogs::Call> ScriptedDialogs::callsOf(Kind kind) const {
    QList<Call> result;
    for (const Call& call : calls_)
        if (call.kind == kind)
            result << call;
    return result;
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList result;
    for (const Call& call : callsOf(Kind::Message))
        result << call.text;
    return result;
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::take(const Call& call) {
    calls_.append(call);
    if (script_.isEmpty() || script_.first().kind != call.kind) {
        ADD_FAILURE() << "unexpected " << kindName(call.kind) << " \"" << call.text.toStdString()
                      << "\" titled \"" << call.title.toStdString() << "\""
                      << (script_.isEmpty() ? std::string(" (script empty)")
                                            : std::string(" (script expects a ") +
                                                  kindName(script_.first().kind) + ")");
        return std::nullopt;
    }
    Answer answer = script_.takeFirst();
    if (answer.during)
        answer.during();
    return answer;
}

void ScriptedDialogs::message(const QString& text, const QString& title, MessageIcon icon) {
    take({Kind::Message, text, title, icon, false, {}, {}, nullptr, {}});
}

void ScriptedDialogs::messageWithDetails(const QString& text, const QString& title,
                                         const QString& details) {
    take({Kind::Message, text, title, MessageIcon::None, false, {}, {}, nullptr, details});
}

bool ScriptedDialogs::question(const QString& text, const QString& title, bool yesIsDefault) {
    const auto answer =
        take({Kind::Question, text, title, MessageIcon::None, yesIsDefault, {}, {}, nullptr, {}});
    return answer && answer->yes;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                 const QString& proposed) {
    const auto answer =
        take({Kind::Input, prompt, title, MessageIcon::None, false, proposed, {}, nullptr, {}});
    return answer ? answer->text : std::nullopt;
}

QStringList ScriptedDialogs::openFiles(const QString& title, const QString& filter) {
    const auto answer =
        take({Kind::OpenFiles, {}, title, MessageIcon::None, false, {}, filter, nullptr, {}});
    return answer ? answer->paths : QStringList();
}

QString ScriptedDialogs::openFile(const QString& title, const QString& filter) {
    const auto answer =
        take({Kind::OpenFile, {}, title, MessageIcon::None, false, {}, filter, nullptr, {}});
    return answer ? answer->text.value_or(QString()) : QString();
}

QString ScriptedDialogs::saveFile(const QString& title, const QString& filter) {
    const auto answer =
        take({Kind::Save, {}, title, MessageIcon::None, false, {}, filter, nullptr, {}});
    return answer ? answer->text.value_or(QString()) : QString();
}

QString ScriptedDialogs::browseForFolder(QObject* owner, const QString& prompt,
                                         const QString& startFolder) {
    const auto answer =
        take({Kind::Folder, prompt, {}, MessageIcon::None, false, startFolder, {}, owner, {}});
    return answer ? answer->text.value_or(QString()) : QString();
}

void ScriptedDialogs::openUrl(const QString& urlOrFolder) {
    take({Kind::Url, urlOrFolder, {}, MessageIcon::None, false, {}, {}, nullptr, {}});
}

} // namespace tess::test
