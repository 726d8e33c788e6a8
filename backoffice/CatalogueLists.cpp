/*
 * Reads the rows behind the drop-down lists and adds categories and departments. The list
 * functions differ just in the ListQuery they pass to List, which does the reading. The two add
 * functions first look for a row of the same name, then leave numbering and storing to
 * AddNumbered. Failures come back as an empty list or as a refusal message, so the caller decides
 * what to show.
 */
#include "backoffice/CatalogueLists.h"

#include "model/IdentityKeys.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"

namespace varnly::backoffice {

namespace {

// Strips spaces but not tabs or line breaks. For "  AB " the first kept position is 2 and the last
// is 3, so the length is 3 - 2 + 1 = 2. A text of spaces alone gives an empty string.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Filled by position in the functions below, so the order of the fields matters. A null
// filter_column means that the whole table is listed.
struct ListQuery {
    const char* table;
    const char* number_column;
    const char* name_column;
    const char* filter_column = nullptr;
    std::string filter_value;
};

std::vector<Choice> List(dbaccess::DatabaseConnection& connection, const ListQuery& query) {
    std::vector<Choice> choices;
    model::ScopedRecordset rows(connection);
    // The filter has to be set before Open, as it decides which rows the recordset holds.
    if (query.filter_column && !rows.Filter(query.filter_column, "=", query.filter_value)) {
        return choices;
    }
    if (!rows.Open(query.table)) {
        return choices;
    }
    for (bool row = rows.MoveFirst(); row; row = rows.MoveNext()) {
        choices.push_back({rows.Get(query.number_column), Trimmed(rows.Get(query.name_column))});
    }
    return choices;
}

const UserMessage kAddFailed{"Error adding a new record to the database", "Error"};

// Adds one row with a new number of `key` in `number_column` and `values`.
AddOutcome AddNumbered(dbaccess::DatabaseConnection& connection, const std::string& table,
                       const std::string& key, const std::string& number_column,
                       const ColumnValues& values) {
    // The table is opened and the row added before a number is drawn, so a failure up to this
    // point uses up no number.
    model::ScopedRecordset rows(connection);
    if (!rows.Filter(number_column, "=", "-1") || !rows.Open(table) || !rows.AddRow()) {
        return {std::nullopt, kAddFailed};
    }
    const std::optional<std::string> number = model::NextIdentityNumber(connection, key);
    if (!number) {
        return {std::nullopt, kAddFailed};
    }
    rows.Set(number_column, *number);
    for (const auto& [column, value] : values) {
        rows.Set(column, value);
    }
    if (!rows.Update()) {
        return {std::nullopt, kAddFailed};
    }
    return {number, {}};
}

}  // namespace

std::vector<Choice> ActiveDepartments(dbaccess::DatabaseConnection& connection) {
    return List(connection, {"department", "identitydeptno", "deptdescription", "active", "Y"});
}

std::vector<Choice> CategoriesOfType(dbaccess::DatabaseConnection& connection,
                                     const std::string& type) {
    return List(connection,
                {"categories", "identitycategoryno", "categoryname", "categorytype", type});
}

std::vector<Choice> TaxGroups(dbaccess::DatabaseConnection& connection) {
    return List(connection, {"taxgroup", "identitysalestaxno", "groupname", nullptr, {}});
}

std::vector<Choice> ActiveItems(dbaccess::DatabaseConnection& connection) {
    return List(connection, {"inventory", "identityitemno", "itemdescription", "Active", "Y"});
}

std::vector<Choice> StateAbbreviations(dbaccess::DatabaseConnection& connection) {
    // The abbreviation fills both fields, so the entry's number is text here and not a row number.
    return List(connection, {"states", "abbreviation", "abbreviation", nullptr, {}});
}

// Both sides are compared as integers, not as text. With entries numbered 4, 7 and 9, "7" gives
// index 1. If two entries share a number, the first one wins.
int IndexOfNumber(const std::vector<Choice>& choices, const std::string& number) {
    // A blank number means no selection and must return before the conversion, or it could match
    // an entry by its converted value.
    if (Trimmed(number).empty()) return -1;
    const long long wanted = model::TextToInteger(number);
    for (size_t i = 0; i < choices.size(); ++i) {
        if (model::TextToInteger(choices[i].number) == wanted) return static_cast<int>(i);
    }
    return -1;
}

AddOutcome AddCategory(dbaccess::DatabaseConnection& connection, const std::string& type,
                       const std::string& name) {
    {
        // The name is looked up within one type, so the same name may exist under both STOCK and
        // BANK. The inner block ends this recordset's life before AddNumbered opens its own on the
        // table.
        model::ScopedRecordset existing(connection);
        if (existing.Filter("categoryname", "=", name) && existing.Filter("categorytype", "=", type) &&
            existing.Open("categories") && existing.MoveFirst()) {
            return {std::nullopt, {"Category already exists!", ""}};
        }
    }
    return AddNumbered(connection, "categories", "IDENTITYCATEGORYNO", "identitycategoryno",
                       {{"categorytype", type}, {"categoryname", name}, {"categorydescription", ""}});
}

AddOutcome AddDepartment(dbaccess::DatabaseConnection& connection,
                         const DepartmentRecord& department) {
    {
        // Just active departments count as duplicates, so the name of an inactive one can be used
        // again.
        model::ScopedRecordset existing(connection);
        if (existing.Filter("deptdescription", "=", department.name) &&
            existing.Filter("active", "=", "Y") && existing.Open("department") &&
            existing.MoveFirst()) {
            return {std::nullopt, {"Department name already exists!", ""}};
        }
    }
    // The stored flag is fixed at "Y", and department.active is not consulted.
    return AddNumbered(connection, "department", "IDENTITYDEPTNO", "identitydeptno",
                       {{"deptdescription", department.name},
                        {"manager", department.manager},
                        {"active", "Y"},
                        {"location", department.location},
                        {"description", department.note}});
}

}  // namespace varnly::backoffice
