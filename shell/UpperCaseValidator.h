#pragma once

#include <QValidator>

namespace varnly::shell {

// Turns what is typed into a text field into capitals as it is typed.
class UpperCaseValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace varnly::shell
