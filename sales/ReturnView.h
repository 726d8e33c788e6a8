#pragma once

#include <QBasicTimer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "sales/CompanyBlock.h"
#include "sales/ReturnCommand.h"
#include "sales/ReturnInvoice.h"

namespace varnly::sales {

// The return invoice: a painted control showing a return's company block and
// header, its customer, the totals panel, the list of returned lines with its
// arrow buttons and the nine command buttons. It has no entry row: lines come
// from the return item dialog. While read-only only New, View and Print work.
// What the user asks of the page travels as commandRequested (the view's
// WM_REGISTER_COMMAND); Delete is the view's own.
class ReturnView : public QWidget {
    Q_OBJECT

public:
    explicit ReturnView(QWidget* parent = nullptr);

    void SetLogoPath(const QString& path);
    void SetCompanyBlock(CompanyBlock block);
    const CompanyBlock& Company() const { return company_; }

    const ReturnInvoice& Invoice() const { return invoice_; }
    // For the save, which stamps the number and date into it; call Refresh()
    // afterwards.
    ReturnInvoice& Invoice() { return invoice_; }

    // The operations on the return; each repaints and all but SetInvoice,
    // SetHeader and SetReadOnly mark it modified.
    void SetInvoice(ReturnInvoice invoice);
    void SetHeader(std::string return_number, std::string date, std::string employee_number,
                   std::string note);
    void SetCustomer(std::string number, std::string name);
    void AddLine(ReturnLine line);
    void SetReadOnly(bool read_only);
    void Refresh();
    // Drawing is off while the page runs a command; switching it on repaints.
    void EnablePainting(bool enabled);
    bool PaintingEnabled() const { return painting_enabled_; }

    // The selected line; nothing when none is.
    std::optional<int> SelectedLine() const { return selected_; }
    int FirstVisible() const { return first_visible_; }

    // Prints the return shown through the print dialog, on landscape pages.
    void PrintReturn();

    // Geometry, for the page and for tests.
    QRect ButtonRect(ReturnCommand command) const;
    // A visible row of the list (0 is the first row in view).
    QRect RowRect(int visible_row) const;
    QRect ArrowRect(bool up) const;
    QRect ListRect() const { return list_; }
    int VisibleRows() const;

signals:
    // ui::WM_REGISTER_COMMAND: the number of a ReturnCommand.
    void commandRequested(int command);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Button {
        ReturnCommand command;
        QString caption;
        QRect rect;
    };

    void Layout();
    void Select(int index);
    void MoveSelection(int delta);
    void Press(ReturnCommand command);
    void DeleteItem();
    std::optional<int> LineAt(QPoint point) const;
    const Button* ButtonAt(QPoint point) const;

    void PaintHeader(class QPainter& painter);
    void PaintTotals(QPainter& painter);
    void PaintList(QPainter& painter);

    ReturnInvoice invoice_;
    CompanyBlock company_;
    QString logo_path_;
    bool painting_enabled_ = true;
    std::optional<int> selected_;
    int first_visible_ = 0;

    std::vector<Button> buttons_;
    std::optional<ReturnCommand> pressed_;
    // The arrow held down: -1 up, +1 down, 0 none.
    int held_arrow_ = 0;
    QPoint pointer_;
    QBasicTimer repeat_;

    // Layout, in widget coordinates.
    int row_height_ = 20;
    QRect header_;
    QRect customer_box_;
    QRect note_box_;
    QRect totals_;
    QRect list_;
    QRect up_arrow_;
    QRect down_arrow_;
};

}  // namespace varnly::sales
