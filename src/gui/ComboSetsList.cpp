#include "gui/ComboSetsList.h"

#include "core/Failure.h"

#include <QComboBox>

namespace tess {

ComboSetsList::ComboSetsList(QComboBox* finds, QComboBox* replaces)
    : finds_(finds), replaces_(replaces) {
    // Picking an item in one box shows the same position in the other. A box
    // that already shows that position emits nothing, so this never loops.
    QObject::connect(finds_, &QComboBox::currentIndexChanged, finds_,
                     [this] { follow(finds_, replaces_); });
    QObject::connect(replaces_, &QComboBox::currentIndexChanged, replaces_,
                     [this] { follow(replaces_, finds_); });
}

void ComboSetsList::follow(QComboBox* from, QComboBox* to) {
    const int position = from->currentIndex();
    if (to->currentIndex() != position && position < to->count())
        to->setCurrentIndex(position);
}

int ComboSetsList::count() const {
    return finds_->count();
}

QString ComboSetsList::findText(int index) const {
    if (index < 0 || index >= finds_->count())
        throw Failure(QStringLiteral("Invalid procedure call or argument"), 5);
    return finds_->itemText(index);
}

QString ComboSetsList::replaceText(int index) const {
    if (index < 0 || index >= replaces_->count())
        throw Failure(QStringLiteral("Invalid procedure call or argument"), 5);
    return replaces_->itemText(index);
}

void ComboSetsList::append(const QString& find, const QString& replace) {
    if (finds_->count() >= MaxSets)
        throw Failure(QStringLiteral("The sets list is full (%1 sets).").arg(MaxSets));
    // A non-editable combo box selects its first item by itself; the sets
    // list keeps the selection it had.
    const int findSelected = finds_->currentIndex();
    const int replaceSelected = replaces_->currentIndex();
    const QSignalBlocker blockFinds(finds_);
    const QSignalBlocker blockReplaces(replaces_);
    finds_->addItem(find);
    replaces_->addItem(replace);
    finds_->setCurrentIndex(findSelected);
    replaces_->setCurrentIndex(replaceSelected);
}

void ComboSetsList::selectLast() {
    finds_->setCurrentIndex(finds_->count() - 1);
}

void ComboSetsList::removeSelected() {
    const int findSelected = finds_->currentIndex();
    const int replaceSelected = replaces_->currentIndex();
    const QSignalBlocker blockFinds(finds_);
    const QSignalBlocker blockReplaces(replaces_);
    if (findSelected >= 0)
        finds_->removeItem(findSelected);
    if (replaceSelected >= 0)
        replaces_->removeItem(replaceSelected);
    // After a removal neither box shows a set.
    finds_->setCurrentIndex(-1);
    replaces_->setCurrentIndex(-1);
}

void ComboSetsList::clear() {
    const QSignalBlocker blockFinds(finds_);
    const QSignalBlocker blockReplaces(replaces_);
    finds_->clear();
    replaces_->clear();
}

} // namespace tess
