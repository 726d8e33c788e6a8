#pragma once

#include <QWidget>

namespace varnly::shell {

// One page of the System Setup dialog: a child widget that the dialog creates
// when its name is chosen and destroys when another is chosen or the dialog
// closes with OK, calling Save() first. A page holds whatever recordsets it
// opened until it is destroyed.
class SetupPage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Whether the page can be left: a page whose typed values could not be
    // stored says why (a message) and answers false; the dialog then keeps
    // the page, with what was typed, instead of saving and destroying it.
    virtual bool CanLeave() { return true; }

    // Writes what the user changed on the page. Pages report their own
    // failures, if at all; the dialog goes on either way.
    virtual void Save() = 0;
};

}  // namespace varnly::shell
