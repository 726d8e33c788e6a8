#pragma once

#include "dbaccess/DatabaseConnection.h"

namespace varnly::model {

// A commit group of the connection (DatabaseConnection::BeginCommitGroup)
// that ends when the object goes, on every path: the changes made while it
// lives reach the disk as one commit, so a crash keeps all of them or none,
// and cost one wait for the disk instead of one each. Each change inside is
// still all or nothing on its own, so code that undoes its own earlier
// changes after a failure works unchanged inside a group.
//
// While another engine holds the database's writer lock (shared mode) the
// group cannot start at once; it is tried again for up to about a second.
// When it still cannot start (or the server does not know groups) the
// changes are stored one by one, as without a group.
class ScopedCommitGroup {
public:
    explicit ScopedCommitGroup(dbaccess::DatabaseConnection& connection);
    // Ends the group when End() was not called.
    ~ScopedCommitGroup();
    ScopedCommitGroup(const ScopedCommitGroup&) = delete;
    ScopedCommitGroup& operator=(const ScopedCommitGroup&) = delete;

    // Whether the group started.
    bool Started() const { return started_; }
    // Ends the group. False when it started and could not be stored: then
    // nothing of what was changed inside it is in the database.
    bool End();
    // The group was ended otherwise (a step list's ENDGROUP step ran,
    // whether it stored the group or not): nothing is left to end.
    void EndedElsewhere() { started_ = false; }

private:
    dbaccess::DatabaseConnection& connection_;
    bool started_ = false;
};

}  // namespace varnly::model
