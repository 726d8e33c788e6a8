#pragma once

#include "shell/PointOfSalePage.h"

#include <QString>

namespace varnly::shell {

// The page shown while a user is logged in, until the register screen takes
// its place: the logo and who is logged in. It holds no sale, so leaving it
// never needs saving.
class WelcomePage : public PointOfSalePage {
    Q_OBJECT

public:
    explicit WelcomePage(const QString& user, QWidget* parent = nullptr);

    bool ConfirmSaveOnLeave() override { return true; }
    const QString& User() const { return user_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString user_;
};

}  // namespace varnly::shell
