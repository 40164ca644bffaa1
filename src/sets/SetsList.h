#pragma once

#include <QString>
#include <utility>

namespace tess {

// The sets list: set k is the find text k and the replace text k. The window
// holds it in two combo boxes; the rules that fill and read it see only this.
class SetsList {
public:
    static constexpr int MaxSets = 32767;

    virtual ~SetsList() = default;

    virtual int count() const = 0;
    virtual QString findText(int index) const = 0;
    virtual QString replaceText(int index) const = 0;

    // Appends one set at the end without changing the selection.
    virtual void append(const QString& find, const QString& replace) = 0;
    // Selects the last set.
    virtual void selectLast() = 0;
    // Removes the selected set, if any.
    virtual void removeSelected() = 0;
    virtual void clear() = 0;
};

// Cuts an Add Set answer at every "::": the first piece is the find text,
// the second the replace text. Nothing is trimmed. The answer must contain
// "::".
std::pair<QString, QString> splitSetAnswer(const QString& answer);

} // namespace tess
