#pragma once

#include "dbaccess/DatabaseConnection.h"

class QWidget;

namespace varnly::backoffice {

// The main window's "Rebuild Inventory": asks whether every user has logged
// off, recomputes every item's stock from its history (RebuildInventory) and
// says how it went.
void RunRebuildInventory(dbaccess::DatabaseConnection& connection, QWidget* parent = nullptr);

}  // namespace varnly::backoffice
