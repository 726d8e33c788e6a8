/*
 * Shows each request as a modal Qt dialog and turns its outcome into the service's own types.
 * Message boxes are built first, then run, and the clicked button is mapped to an answer, with a
 * fallback chosen by the button set. File and folder requests return nothing when the user backs
 * out, the text request is handed on to the input box, and the print request fills in the caller's
 * printer. No state is kept between calls.
 */
#include "ui/QtMessageService.h"

#include "ui/InputBox.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpacerItem>

namespace varnly::ui {
namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None: return QMessageBox::NoIcon;
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

int QtMessageService::CaptionWidth(const QString& caption) {
    // The title bar's font is the window manager's; a bold application font
    // is a fair measure. The rest is room for its icon and buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    constexpr int kTitleBarButtons = 140;
    // In pixels: a caption that measures 200 in bold gives 340.
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarButtons;
}

// The box has two owners, the returned pointer and, when given, the parent. Deleting it through
// the pointer also takes it off the parent's child list, so the pointer must go first; a parent
// destroyed earlier would delete the box a second time.
std::unique_ptr<QMessageBox> QtMessageService::BuildMessageBox(const QString& text,
                                                               const QString& caption,
                                                               MessageButtons buttons,
                                                               MessageIcon icon,
                                                               QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(ToQtIcon(icon), caption, text, QMessageBox::NoButton,
                                             parent);
    // Each set stores its last button here, so the order of the buttons below also decides what
    // Escape answers.
    QPushButton* escape = nullptr;
    switch (buttons) {
        case MessageButtons::Ok:
            escape = box->addButton(QMessageBox::Ok);
            break;
        case MessageButtons::OkCancel:
            box->addButton(QMessageBox::Ok);
            escape = box->addButton(QMessageBox::Cancel);
            break;
        case MessageButtons::YesNo:
            box->addButton(QMessageBox::Yes);
            escape = box->addButton(QMessageBox::No);
            break;
        case MessageButtons::YesNoCancel:
            box->addButton(QMessageBox::Yes);
            box->addButton(QMessageBox::No);
            escape = box->addButton(QMessageBox::Cancel);
            break;
    }
    box->setEscapeButton(escape);
    // QMessageBox sizes itself to its text; a spacer across its grid keeps
    // it as wide as the caption.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        // The row index is one past the last row and the span covers every column, so the spacer
        // lies under the existing content: with 3 rows it goes into row 3. The grid takes
        // ownership of the item.
        grid->addItem(new QSpacerItem(CaptionWidth(caption), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

MessageAnswer QtMessageService::DoShowMessage(const QString& text, const QString& caption,
                                              MessageButtons buttons, MessageIcon icon,
                                              QWidget* parent) {
    const std::unique_ptr<QMessageBox> owned = BuildMessageBox(text, caption, buttons, icon, parent);
    QMessageBox& box = *owned;
    box.exec();
    // The answer comes from the clicked button, not from exec's result, so the box has to stay
    // alive until this has run.
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok: return MessageAnswer::Ok;
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        default: break;
    }
    // Closed without a button: the escape button's answer.
    switch (buttons) {
        case MessageButtons::Ok: return MessageAnswer::Ok;
        case MessageButtons::YesNo: return MessageAnswer::No;
        // Covers both sets that offer Cancel.
        default: return MessageAnswer::Cancel;
    }
}

std::optional<QString> QtMessageService::DoAskText(const QString& prompt, bool password,
                                                   QWidget* parent) {
    return InputBox::Ask(prompt, password, parent);
}

std::optional<QString> QtMessageService::DoChooseFileToOpen(const QString& filter,
                                                            const QString& directory,
                                                            QWidget* parent) {
    QFileDialog dialog(parent, QString(), directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The empty check guards front(), which needs at least one entry; a cancelled dialog is
    // settled before the selection is read.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

std::optional<QString> QtMessageService::DoChooseFolder(const QString& caption,
                                                        const QString& directory,
                                                        QWidget* parent) {
    QFileDialog dialog(parent, caption, directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // Qt honours this option only in Directory mode, set just above.
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

bool QtMessageService::DoChoosePrinter(QPrinter& printer, const PrintDialogOptions& options,
                                       QWidget* parent) {
    // The dialog writes the user's choices into the caller's printer, so only acceptance needs
    // returning.
    QPrintDialog dialog(&printer, parent);
    QAbstractPrintDialog::PrintDialogOptions shown = QAbstractPrintDialog::PrintShowPageSize;
    if (options.pageRanges) shown |= QAbstractPrintDialog::PrintPageRange;
    if (options.selection) shown |= QAbstractPrintDialog::PrintSelection;
    if (options.printToFile) shown |= QAbstractPrintDialog::PrintToFile;
    shown |= QAbstractPrintDialog::PrintCollateCopies;
    // Replaces the dialog's whole option set, so whatever was not added above is off: with only
    // pageRanges true, page size, page range and collation are on, selection and print to file are
    // off.
    dialog.setOptions(shown);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace varnly::ui
