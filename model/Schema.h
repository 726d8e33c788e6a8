#pragma once

#include "dbaccess/DatabaseConnection.h"

namespace varnly::model {

// Declares every table and column of the retail database on the open
// connection (local mode: declarations need the engine) and seeds what must
// exist: the identity keys that are missing, and for a new database the
// default company profile and the states. Declarations that already exist
// fail harmlessly and are passed over, so running it again changes nothing and
// an older database gains the columns and tables it lacks. Failures are not
// reported; a seeding step whose table cannot be opened is skipped.
void EnsureSchema(dbaccess::DatabaseConnection& connection, bool new_database);

}  // namespace varnly::model
