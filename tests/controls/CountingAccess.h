/*
 * Wraps a recordset access so that a test can see how often each operation was called and can make
 * an operation fail. Calls go to the wrapped access and their results come back unchanged, with a
 * tally kept by operation name. Once a requested failure has happened, the error text comes from
 * the test instead of the wrapped access.
 */
#pragma once

#include <map>
#include <string>

#include "controls/RecordsetAccess.h"

namespace varnly::controls::testing {

// Passes every recordset call on to another access, counting the calls by
// operation, and fails RecordsetAddRow on request with a text of its own.
class CountingAccess : public RecordsetAccess {
public:
    // Keeps a reference and owns nothing, so the wrapped access must outlive this object.
    explicit CountingAccess(RecordsetAccess& inner) : inner_(inner) {}

    // Adds up all operations, including error lookups and calls that were made to fail.
    int Calls() const {
        int total = 0;
        for (const auto& [name, count] : calls_) total += count;
        return total;
    }
    // An operation that was never called counts as 0. The name must match the method's name
    // exactly.
    int Calls(const std::string& operation) const {
        const auto found = calls_.find(operation);
        return found == calls_.end() ? 0 : found->second;
    }
    // Clears the tally alone; a failure asked for through Fail stays in force.
    void ResetCounts() { calls_.clear(); }
    // Every later call of `operation` (such as "RecordsetAddRow") fails
    // without reaching the recordset; RecordsetGetLastError then answers `text`.
    void Fail(std::string operation, std::string text) {
        // Holds one operation at a time: a second Fail replaces both the name and the text of the
        // first.
        failing_ = std::move(operation);
        failure_text_ = std::move(text);
    }

    // The wrapped call is an argument of Count, so it has finished before the tally goes up. The
    // other forwarding methods work the same way.
    int IsConnected() override { return Count("IsConnected", inner_.IsConnected()); }
    int RecordsetIsConnected(int id) override {
        return Count("RecordsetIsConnected", inner_.RecordsetIsConnected(id));
    }
    int RecordsetMoveFirst(int id) override {
        return Count("RecordsetMoveFirst", inner_.RecordsetMoveFirst(id));
    }
    int RecordsetMoveNext(int id) override {
        return Count("RecordsetMoveNext", inner_.RecordsetMoveNext(id));
    }
    int RecordsetMovePrev(int id) override {
        return Count("RecordsetMovePrev", inner_.RecordsetMovePrev(id));
    }
    int RecordsetMoveLast(int id) override {
        return Count("RecordsetMoveLast", inner_.RecordsetMoveLast(id));
    }
    int RecordsetGetBookmark(int id, int& bookmark) override {
        return Count("RecordsetGetBookmark", inner_.RecordsetGetBookmark(id, bookmark));
    }
    int RecordsetSetBookmark(int id, int bookmark) override {
        return Count("RecordsetSetBookmark", inner_.RecordsetSetBookmark(id, bookmark));
    }
    int RecordsetGetFieldValue(int id, const std::string& column, std::string& value) override {
        return Count("RecordsetGetFieldValue", inner_.RecordsetGetFieldValue(id, column, value));
    }
    int RecordsetSetFieldValue(int id, const std::string& column,
                               const std::string& value) override {
        return Count("RecordsetSetFieldValue", inner_.RecordsetSetFieldValue(id, column, value));
    }
    int RecordsetAddRow(int id) override {
        // The check comes before forwarding, so the recordset gains no row; 0 is the failure
        // result. Failing has already counted the call.
        if (Failing("RecordsetAddRow")) return 0;
        return Count("RecordsetAddRow", inner_.RecordsetAddRow(id));
    }
    int RecordsetDeleteCurrentRow(int id, int& direction) override {
        // On a requested failure the row stays and `direction` keeps the caller's value.
        if (Failing("RecordsetDeleteCurrentRow")) return 0;
        return Count("RecordsetDeleteCurrentRow", inner_.RecordsetDeleteCurrentRow(id, direction));
    }
    int RecordsetUpdate(int id) override {
        return Count("RecordsetUpdate", inner_.RecordsetUpdate(id));
    }
    int RecordsetFindRow(int id, const std::string& column, const std::string& text) override {
        return Count("RecordsetFindRow", inner_.RecordsetFindRow(id, column, text));
    }
    int RecordsetSort(int id, const std::string& column, int ascending) override {
        return Count("RecordsetSort", inner_.RecordsetSort(id, column, ascending));
    }
    int RecordsetGetRowCount(int id, int& count) override {
        return Count("RecordsetGetRowCount", inner_.RecordsetGetRowCount(id, count));
    }
    int RecordsetGetLastError(int id, std::string& text) override {
        // After a requested failure the test's text is given for any recordset id, with 1 for
        // success, and the wrapped access is not asked.
        if (failed_) {
            text = failure_text_;
            return Count("RecordsetGetLastError", 1);
        }
        return Count("RecordsetGetLastError", inner_.RecordsetGetLastError(id, text));
    }
    int CreateRecordset(int& id) override {
        return Count("CreateRecordset", inner_.CreateRecordset(id));
    }
    int RecordsetAddFilterColumn(int id, const std::string& column, const std::string& op,
                                 const std::string& value, int first, int second) override {
        return Count("RecordsetAddFilterColumn",
                     inner_.RecordsetAddFilterColumn(id, column, op, value, first, second));
    }
    int RecordsetOpen(int id, const std::string& table) override {
        return Count("RecordsetOpen", inner_.RecordsetOpen(id, table));
    }
    int RecordsetClose(int id) override {
        return Count("RecordsetClose", inner_.RecordsetClose(id));
    }

private:
    // Does more than test the name: on a match it also marks the failure for RecordsetGetLastError
    // and counts the call, since the caller then returns without reaching Count.
    bool Failing(const std::string& operation) {
        if (operation != failing_) return false;
        failed_ = true;
        Count(operation, 0);
        return true;
    }
    // Passes the result through so that each method can count and return in one expression. The
    // first call of an operation creates its entry at 0 before adding one.
    int Count(const std::string& operation, int result) {
        ++calls_[operation];
        return result;
    }

    RecordsetAccess& inner_;
    std::map<std::string, int> calls_;
    std::string failing_;
    std::string failure_text_;
    // Set by the first requested failure and not cleared by ResetCounts, so later error lookups
    // keep giving the test's text.
    bool failed_ = false;
};

}  // namespace varnly::controls::testing
