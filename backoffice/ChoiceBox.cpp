#include "backoffice/ChoiceBox.h"

#include <QComboBox>

#include "shell/StoredText.h"

namespace varnly::backoffice {

void FillChoices(QComboBox* box, const std::vector<Choice>& choices, const std::string& selected) {
    box->clear();
    for (const Choice& choice : choices) {
        box->addItem(shell::FromStored(choice.name), shell::FromStored(choice.number));
    }
    box->setCurrentIndex(IndexOfNumber(choices, selected));
}

void AddChoice(QComboBox* box, const Choice& choice) {
    box->addItem(shell::FromStored(choice.name), shell::FromStored(choice.number));
    box->setCurrentIndex(box->count() - 1);
}

std::string ChosenNumber(const QComboBox* box) {
    if (box->currentIndex() < 0) return {};
    return shell::ToStored(box->currentData().toString());
}

}  // namespace varnly::backoffice
