#pragma once

#include <QDialog>

#include "dbaccess/DatabaseConnection.h"
#include "shell/ScreenContext.h"

class QListWidget;
class QPushButton;

namespace varnly::shell {

class SetupPage;

// The System Setup dialog: the page names on the left, the chosen page on the
// right, OK under the list. It holds exactly one page at a time: choosing
// another name saves and destroys the page shown and creates the chosen one;
// OK saves the page and closes. A page that cannot be left (its typed values
// could not be stored) stays, and so does the dialog. Closing the window
// otherwise (Escape, the close box) does not save the page. It opens on
// "Vendors".
class SystemSetupDialog : public QDialog {
    Q_OBJECT

public:
    // The pages work in `context` (the logged-in user's).
    explicit SystemSetupDialog(ScreenContext context, QWidget* parent = nullptr);
    // The pages work on `connection` as the built-in administrator.
    explicit SystemSetupDialog(dbaccess::DatabaseConnection& connection,
                               QWidget* parent = nullptr);

    QListWidget* PageList() const { return list_; }
    QPushButton* OkButton() const { return ok_; }
    // The page shown, and its position in the list.
    SetupPage* CurrentPage() const { return page_; }
    int CurrentPageIndex() const { return index_; }

private:
    void ShowPage(int index);
    void SaveAndClose();
    // Runs the shown page's save step and destroys it.
    void SaveAndDropPage();

    ScreenContext context_;
    QListWidget* list_;
    QPushButton* ok_;
    QWidget* area_;
    SetupPage* page_ = nullptr;
    int index_ = -1;
};

}  // namespace varnly::shell
