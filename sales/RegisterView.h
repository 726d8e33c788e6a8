#pragma once

#include <QBasicTimer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "sales/CompanyBlock.h"
#include "sales/RegisterCommand.h"
#include "sales/RegisterModel.h"
#include "sales/TaxGroupCache.h"

namespace varnly::dbaccess {
class DatabaseConnection;
}

namespace varnly::sales {

// The register: a painted control in which the cashier builds a sale line by
// line. It holds the sale (RegisterModel) and draws it: the company block,
// the customer and note, the totals panel, the list of lines with its arrow
// buttons, the entry row and the command buttons. Keys go to the entry row;
// what the cashier asks of the page travels as commandRequested (the
// register's WM_REGISTER_COMMAND) and lookupRequested (WM_REGISTER_LOOKUP).
class RegisterView : public QWidget {
    Q_OBJECT

public:
    explicit RegisterView(QWidget* parent = nullptr);

    // Set up by the page when it opens. The connection is borrowed.
    void SetConnection(dbaccess::DatabaseConnection* connection) { connection_ = connection; }
    void CacheTaxGroup(std::string group, std::string percent);
    void SetTaxGroups(TaxGroupCache groups) { tax_groups_ = std::move(groups); }
    const TaxGroupCache& TaxGroups() const { return tax_groups_; }
    void SetLogoPath(const QString& path);
    void SetCompanyBlock(CompanyBlock block);
    const CompanyBlock& Company() const { return company_; }

    RegisterModel& Model() { return model_; }
    const RegisterModel& Model() const { return model_; }

    // The operations of the sale; each repaints.
    void Clear();
    void SetHeader(std::string order_number, std::string date, std::string employee_number,
                   std::string note);
    void SetCustomer(std::string number, std::string name, bool taxable);
    void SetPayment(Payment payment);
    void AddLine(const LineValues& values);
    bool SetLine(int index, const LineValues& values);
    void SetReadOnly(bool read_only);
    // Drawing is off while the page runs a command; switching it on repaints.
    void EnablePainting(bool enabled);
    bool PaintingEnabled() const { return painting_enabled_; }

    // Looks the scan code up; when found the scan box shows it and the
    // quantity takes the keys. Returns whether the item was found.
    bool LookUpScanCode(const std::string& text);

    // Prints the sale shown through the print dialog, on landscape pages, and
    // repaints afterwards whether or not anything was printed.
    void PrintSale();

    // Geometry, for the page and for tests.
    QRect ButtonRect(RegisterCommand command) const;
    QRect ScanBoxRect() const;
    // A visible row of the list (0 is the first row in view).
    QRect RowRect(int visible_row) const;
    QRect ArrowRect(bool up) const;
    QRect ListRect() const;
    int VisibleRows() const;

signals:
    // ui::WM_REGISTER_COMMAND: the number of a RegisterCommand.
    void commandRequested(int command);
    // ui::WM_REGISTER_LOOKUP.
    void lookupRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Button {
        RegisterCommand command;
        QString caption;
        QRect rect;
    };

    void Layout();
    void Refresh();
    void Press(RegisterCommand command);
    void DeleteItem();
    // The list row under a point; nothing outside the lines.
    std::optional<int> LineAt(QPoint point) const;
    const Button* ButtonAt(QPoint point) const;

    void PaintHeader(class QPainter& painter);
    void PaintTotals(QPainter& painter);
    void PaintList(QPainter& painter);
    void PaintEntryRow(QPainter& painter);

    dbaccess::DatabaseConnection* connection_ = nullptr;
    RegisterModel model_;
    TaxGroupCache tax_groups_;
    CompanyBlock company_;
    QString logo_path_;
    bool painting_enabled_ = true;

    std::vector<Button> buttons_;
    std::optional<RegisterCommand> pressed_;
    // The arrow held down: -1 up, +1 down, 0 none.
    int held_arrow_ = 0;
    QPoint pointer_;
    QBasicTimer repeat_;
    int wheel_rest_ = 0;

    // Layout, in widget coordinates.
    int row_height_ = 20;
    QRect header_;
    QRect customer_box_;
    QRect note_box_;
    QRect totals_;
    QRect list_;
    QRect up_arrow_;
    QRect down_arrow_;
    QRect scan_box_;
    QRect description_box_;
    QRect quantity_box_;
    QRect price_box_;
};

}  // namespace varnly::sales
