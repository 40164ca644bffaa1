#pragma once

#include <QString>
#include <utility>

class QComboBox;

namespace tess {

// The sets list: find texts in Combo1, replace texts in Combo2, set k being
// item k of both. The two boxes always hold the same number of items and show
// the same selected position.
class SetsList {
public:
    static constexpr int MaxSets = 32767;

    SetsList(QComboBox* finds, QComboBox* replaces);

    int count() const;
    QString findText(int index) const;
    QString replaceText(int index) const;

    // Appends one set at the end without changing the selection.
    void append(const QString& find, const QString& replace);
    // Selects the last set in both boxes.
    void selectLast();
    // Removes the selected set, if any.
    void removeSelected();
    void clear();

private:
    void follow(QComboBox* from, QComboBox* to);

    QComboBox* finds_;
    QComboBox* replaces_;
};

// Cuts an Add Set answer at every "::": the first piece is the find text,
// the second the replace text. Nothing is trimmed. The answer must contain
// "::".
std::pair<QString, QString> splitSetAnswer(const QString& answer);

} // namespace tess
