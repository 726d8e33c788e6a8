#include "backoffice/CatalogueLists.h"

#include "model/CategoriesTable.h"
#include "model/DepartmentTable.h"
#include "model/IdentityKeys.h"
#include "model/InventoryTable.h"
#include "model/ScopedRecordset.h"
#include "model/StatesTable.h"
#include "model/TaxGroupTable.h"
#include "model/TextNumbers.h"

namespace varnly::backoffice {

namespace {

namespace categories = model::categories;
namespace department = model::department;
namespace inventory = model::inventory;
namespace states = model::states;
namespace taxgroup = model::taxgroup;

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct ListQuery {
    std::string_view table;
    std::string_view number_column;
    std::string_view name_column;
    std::string_view filter_column = {};  // none when empty
    std::string filter_value;
};

std::vector<Choice> List(dbaccess::DatabaseConnection& connection, const ListQuery& query) {
    std::vector<Choice> choices;
    model::ScopedRecordset rows(connection);
    if (!query.filter_column.empty() &&
        !rows.Filter(query.filter_column, "=", query.filter_value)) {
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
AddOutcome AddNumbered(dbaccess::DatabaseConnection& connection, std::string_view table,
                       const std::string& key, std::string_view number_column,
                       const ColumnValues& values) {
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
    return List(connection, {department::kTable, department::kIdentityDeptNo,
                             department::kDeptDescription, department::kActive, "Y"});
}

std::vector<Choice> CategoriesOfType(dbaccess::DatabaseConnection& connection,
                                     const std::string& type) {
    return List(connection, {categories::kTable, categories::kIdentityCategoryNo,
                             categories::kCategoryName, categories::kCategoryType, type});
}

std::vector<Choice> TaxGroups(dbaccess::DatabaseConnection& connection) {
    return List(connection,
                {taxgroup::kTable, taxgroup::kIdentitySalesTaxNo, taxgroup::kGroupName, {}, {}});
}

std::vector<Choice> ActiveItems(dbaccess::DatabaseConnection& connection) {
    return List(connection, {inventory::kTable, inventory::kIdentityItemNo,
                             inventory::kItemDescription, inventory::kActive, "Y"});
}

std::vector<Choice> StateAbbreviations(dbaccess::DatabaseConnection& connection) {
    return List(connection, {states::kTable, states::kAbbreviation, states::kAbbreviation, {}, {}});
}

int IndexOfNumber(const std::vector<Choice>& choices, const std::string& number) {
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
        model::ScopedRecordset existing(connection);
        if (existing.Filter(categories::kCategoryName, "=", name) &&
            existing.Filter(categories::kCategoryType, "=", type) &&
            existing.Open(categories::kTable) && existing.MoveFirst()) {
            return {std::nullopt, {"Category already exists!", ""}};
        }
    }
    return AddNumbered(connection, categories::kTable, "IDENTITYCATEGORYNO",
                       categories::kIdentityCategoryNo,
                       {{categories::kCategoryType, type},
                        {categories::kCategoryName, name},
                        {categories::kCategoryDescription, ""}});
}

AddOutcome AddDepartment(dbaccess::DatabaseConnection& connection, const DepartmentRecord& record) {
    {
        model::ScopedRecordset existing(connection);
        if (existing.Filter(department::kDeptDescription, "=", record.name) &&
            existing.Filter(department::kActive, "=", "Y") && existing.Open(department::kTable) &&
            existing.MoveFirst()) {
            return {std::nullopt, {"Department name already exists!", ""}};
        }
    }
    return AddNumbered(connection, department::kTable, "IDENTITYDEPTNO",
                       department::kIdentityDeptNo,
                       {{department::kDeptDescription, record.name},
                        {department::kManager, record.manager},
                        {department::kActive, "Y"},
                        {department::kLocation, record.location},
                        {department::kDescription, record.note}});
}

}  // namespace varnly::backoffice
