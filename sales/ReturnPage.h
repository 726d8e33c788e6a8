#pragma once

#include <QDialog>

#include <string>

#include "shell/ScreenContext.h"

class QPushButton;

namespace varnly::sales {

class ReturnView;

// "Return Invoice": the modal screen on which goods brought back are recorded,
// with the return view over the whole dialog and the database work behind its
// buttons. A new return is built and saved; a saved one stays on screen,
// read-only, until New or View.
class ReturnPage : public QDialog {
    Q_OBJECT

public:
    // The dialog's number among the program's dialogs.
    static constexpr int kDialogNumber = 252;
    // The logo drawn at the top left when the file exists.
    static constexpr const char* kLogoPath = "c:\\varnly\\complogo.bmp";

    // Reads the company block and starts a new return.
    explicit ReturnPage(const shell::ScreenContext& context, QWidget* parent = nullptr);

    ReturnView* View() const { return view_; }
    QPushButton* CloseButton() const { return close_; }
    bool IsNewReturn() const { return new_return_; }

    // The view's commands.
    void RunCommand(int command);
    void NewReturn();
    void ViewReturn();
    // Stores the return; true when there was nothing to store or it was
    // stored. A failure is shown and leaves the return on screen.
    bool SaveReturn();
    void PrintReturn();
    void SelectCustomer();
    void ReturnItem(bool with_receipt);

    // Close: asks "Save current return invoice?" for a changed return; closes
    // on No, and on Yes only when the save succeeds.
    void reject() override;

private:
    // Asks "Save current order?" for a changed new return and saves on Yes.
    // False when the save failed: the command ends there.
    bool OfferToSave();
    void ShowMessage(const std::string& text, const std::string& caption, bool error = false);

    shell::ScreenContext context_;
    ReturnView* view_;
    QPushButton* close_;
    bool new_return_ = true;
};

}  // namespace varnly::sales
