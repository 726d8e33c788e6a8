#pragma once

#include <QPixmap>
#include <QWidget>

#include "backoffice/PurchaseOrderDocument.h"

class QPrinter;
class QToolButton;

namespace varnly::backoffice {

// The purchase order document control: paints the order as a printed form
// (PurchaseOrderPainter) with up and down buttons for its lines. A click
// selects a line, a double click asks for it to be edited (lineActivated, the
// grid's WM_GRID_ACTIVATE); deleting the selected line tells lineDeleted
// (WM_GRID_ROWCHANGED). Every change of blocks or lines sets the modified flag.
class PurchaseOrderView : public QWidget {
    Q_OBJECT

public:
    explicit PurchaseOrderView(QWidget* parent = nullptr);

    void SetLogo(const QString& path);
    void SetCompanyBlock(AddressBlock block);
    void SetVendorBlock(AddressBlock block);
    void SetShipToBlock(AddressBlock block);
    void SetHeader(PurchaseOrderHeader header);
    const PurchaseOrderHeader& Header() const { return document_.header; }

    // Adds an empty line and returns its index.
    int AddLine();
    // False when there is no line `index`.
    bool SetLine(int index, PurchaseOrderLine line);
    // Null when there is no line `index`.
    const PurchaseOrderLine* Line(int index) const;
    int LineCount() const { return static_cast<int>(document_.lines.size()); }
    int SelectedLine() const { return selected_; }
    void SelectLine(int index);
    // Removes the selected line; false when none is selected.
    bool DeleteSelectedLine();
    void ClearLines();

    bool IsModified() const { return modified_; }
    void ClearModified() { modified_ = false; }

    const PurchaseOrderDocument& Document() const { return document_; }
    int FirstVisibleLine() const { return first_; }
    // Where line `index` is drawn; empty when it is not visible.
    QRect LineRect(int index) const;

    // Prints the document on `printer`, as many pages as its lines need.
    // False when nothing could be printed.
    bool Print(QPrinter& printer) const;

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void lineActivated(int index);
    void lineDeleted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect PageArea() const;
    int VisibleRows() const;
    int LineAt(const QPoint& point) const;
    void Scroll(int rows);
    void Changed();

    PurchaseOrderDocument document_;
    QPixmap logo_;
    int selected_ = -1;
    int first_ = 0;
    bool modified_ = false;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace varnly::backoffice
