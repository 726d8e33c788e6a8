#pragma once

#include <string>
#include <vector>

#include "backoffice/CatalogueLists.h"

class QComboBox;

namespace varnly::backoffice {

// Fills a drop-down list with `choices` (their names shown, their numbers
// kept) and selects the one whose number equals `selected` as a whole number;
// nothing is selected when none does.
void FillChoices(QComboBox* box, const std::vector<Choice>& choices, const std::string& selected);

// Appends one entry and selects it.
void AddChoice(QComboBox* box, const Choice& choice);

// The number of the selected entry; empty when nothing is selected.
std::string ChosenNumber(const QComboBox* box);

}  // namespace varnly::backoffice
