#pragma once

#include "sets/SetsList.h"

class QComboBox;

namespace tess {

// The sets list held in Combo1 (find texts) and Combo2 (replace texts), set k
// being item k of both. The two boxes always hold the same number of items
// and show the same selected position.
class ComboSetsList : public SetsList {
public:
    ComboSetsList(QComboBox* finds, QComboBox* replaces);

    int count() const override;
    QString findText(int index) const override;
    QString replaceText(int index) const override;
    void append(const QString& find, const QString& replace) override;
    void selectLast() override;
    void removeSelected() override;
    void clear() override;

private:
    void follow(QComboBox* from, QComboBox* to);

    QComboBox* finds_;
    QComboBox* replaces_;
};

} // namespace tess
