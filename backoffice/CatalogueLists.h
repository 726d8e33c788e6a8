#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backoffice/ColumnValues.h"
#include "dbaccess/DatabaseConnection.h"

namespace varnly::backoffice {

// One entry of a drop-down list: the row's number and the name it shows.
struct Choice {
    std::string number;
    std::string name;

    bool operator==(const Choice&) const = default;
};

// Category types kept in the categories table.
inline constexpr const char* kStockCategories = "STOCK";
inline constexpr const char* kBankCategories = "BANK";

// The lists the catalogue's dialogs offer, in table order; empty when the
// table cannot be opened.
std::vector<Choice> ActiveDepartments(dbaccess::DatabaseConnection& connection);
// Categories of one type, names trimmed.
std::vector<Choice> CategoriesOfType(dbaccess::DatabaseConnection& connection,
                                     const std::string& type);
std::vector<Choice> TaxGroups(dbaccess::DatabaseConnection& connection);
// Every item whose Active is "Y", by item number and description.
std::vector<Choice> ActiveItems(dbaccess::DatabaseConnection& connection);
// Every abbreviation of the states table (number and name both the
// abbreviation).
std::vector<Choice> StateAbbreviations(dbaccess::DatabaseConnection& connection);

// The index of the entry whose number equals `number` as a whole number; -1
// when there is none (or the number is empty).
int IndexOfNumber(const std::vector<Choice>& choices, const std::string& number);

// The department fields the department dialog edits.
struct DepartmentRecord {
    std::string name;
    std::string manager;
    std::string location;
    std::string active = "Y";
    std::string note;
};

// Adds a category of `type` named `name` (the item dialog's "Add a new
// Category"): refused with "Category already exists!" when a category of that
// name exists, "Error adding a new record to the database" when no number or
// row can be had. On success the new category's number.
struct AddOutcome {
    std::optional<std::string> number;
    UserMessage refusal;
};
AddOutcome AddCategory(dbaccess::DatabaseConnection& connection, const std::string& type,
                       const std::string& name);
// Adds an active department (the item dialog's "Add a new Department"),
// refused with "Department name already exists!" when an active department of
// that name exists.
AddOutcome AddDepartment(dbaccess::DatabaseConnection& connection,
                         const DepartmentRecord& department);

}  // namespace varnly::backoffice
