#pragma once

#include "shell/SetupPage.h"

class QLabel;

namespace varnly::shell {

// Stands in for a System Setup page whose screen this version does not have:
// its name and a note that it is not available. Saving does nothing.
class UnavailableSetupPage : public SetupPage {
    Q_OBJECT

public:
    explicit UnavailableSetupPage(const QString& name, QWidget* parent = nullptr);

    void Save() override {}

    QLabel* MessageLabel() const { return message_; }

    static const QString kMessage;

private:
    QLabel* message_;
};

}  // namespace varnly::shell
