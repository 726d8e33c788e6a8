#pragma once

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <string>

#include "controls/DataGrid.h"

namespace varnly::controls::testing {

// An owner dialog for a grid: a text field before it and one after it in the
// tab order, and the signals the grid sent, counted.
class GridOwner : public QWidget {
public:
    explicit GridOwner(QSize gridSize = {600, 400}) {
        auto* layout = new QVBoxLayout(this);
        before = new QLineEdit(this);
        auto* placeholder = new QWidget(this);
        placeholder->setObjectName(QStringLiteral("gridPlaceholder"));
        placeholder->setFixedSize(gridSize);
        after = new QLineEdit(this);
        layout->addWidget(before);
        layout->addWidget(placeholder);
        layout->addWidget(after);
        grid = new DataGrid(this);
        grid->Attach(this, QStringLiteral("gridPlaceholder"));
        grid->setFixedSize(gridSize);
        QObject::connect(grid, &DataGrid::rowChanged, [this] { ++rowChanges; });
        QObject::connect(grid, &DataGrid::activated, [this](int row) {
            ++activations;
            activatedRow = row;
        });
        QObject::connect(grid, &DataGrid::newRowRequested, [this] { ++newRowRequests; });
        show();
        activateWindow();
        QTest::qWaitForWindowActive(this);
        grid->setFocus();
    }

    // The centre of the cell of page row `row` (from the first visible row) in
    // `column`, as laid out now; of its search box; of its title.
    QPoint CellCentre(int row, int column) {
        return ColumnCentre(column, grid->Layout().RowRect(row).center().y());
    }
    QPoint SearchCentre(int column) {
        return ColumnCentre(column, grid->Layout().SearchRow().center().y());
    }
    QPoint HeaderCentre(int column) {
        return ColumnCentre(column, grid->Layout().HeaderBand().center().y());
    }
    // The middle of `column` as shown now, at height `y` (a null point when the
    // column is not shown).
    QPoint ColumnCentre(int column, int y) {
        for (const ColumnExtent& extent : grid->Columns().extents) {
            if (extent.column == column) return {(extent.left + extent.right) / 2, y};
        }
        return {};
    }
    // The value of `column` in the current row ("<none>" without one).
    std::string Current(const std::string& column) {
        std::string value;
        return grid->GetValue(column, value) ? value : "<none>";
    }
    // The cell of page row `row` in column `column`.
    std::string Cell(int row, int column) {
        return grid->Model().Page().Rows().at(row).cells.at(column);
    }

    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    DataGrid* grid = nullptr;
    int rowChanges = 0;
    int activations = 0;
    int activatedRow = -1;
    int newRowRequests = 0;
};

}  // namespace varnly::controls::testing
