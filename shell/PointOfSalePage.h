#pragma once

#include <QWidget>

namespace varnly::shell {

// The page the main window shows below its toolbar while a user is logged in.
// The main window creates it at each login and destroys it at logout, exit and
// rebuild, after asking it to settle its current sale.
class PointOfSalePage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Offers to save an unsaved sale. Returns false when the sale could not be
    // saved: the caller then stays where it is (logged in, page on screen).
    virtual bool ConfirmSaveOnLeave() = 0;
};

}  // namespace varnly::shell
