/*
 * Keeps each entry's number as item data behind the displayed name, where ChosenNumber reads it
 * back.
 */
#include "backoffice/ChoiceBox.h"

#include <QComboBox>

#include "ui/StoredText.h"

namespace varnly::backoffice {

void FillChoices(QComboBox* box, const std::vector<Choice>& choices, const std::string& selected) {
    box->clear();
    for (const Choice& choice : choices) {
        box->addItem(ui::FromStored(choice.name), ui::FromStored(choice.number));
    }
    // Clearing first makes box positions equal vector positions, so the index fits; -1 deselects.
    box->setCurrentIndex(IndexOfNumber(choices, selected));
}

void AddChoice(QComboBox* box, const Choice& choice) {
    box->addItem(ui::FromStored(choice.name), ui::FromStored(choice.number));
    box->setCurrentIndex(box->count() - 1);
}

std::string ChosenNumber(const QComboBox* box) {
    if (box->currentIndex() < 0) return {};
    return ui::CheckedToStored(box->currentData().toString());
}

}  // namespace varnly::backoffice
