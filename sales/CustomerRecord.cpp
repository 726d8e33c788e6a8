/*
 * Holds the rules for a customer record apart from screen and database: which names are required,
 * where the picture lies, and how the fields correspond to columns. Reading and writing go through
 * functions the caller supplies, so the same mapping serves whatever row the caller has at hand. A
 * column added to the record needs an entry in both directions.
 */
#include "sales/CustomerRecord.h"

#include "model/CustomersTable.h"
#include "model/YesNo.h"
#include "platform/PathMapping.h"
#include "sales/Blanks.h"

namespace varnly::sales {

namespace {

namespace customers = model::customers;

}  // namespace

std::optional<Notice> CheckCustomerRecord(const CustomerRecord& record) {
    // The blanks are stripped from a copy for the test only; the record keeps its text as entered.
    if (WithoutBlanks(record.first_name).empty()) {
        return Notice{"Please enter a customer first name", "Missing information"};
    }
    if (WithoutBlanks(record.last_name).empty()) {
        return Notice{"Please enter a customer last name", "Missing information"};
    }
    return std::nullopt;
}

std::string CustomerPictureFileName(std::string_view number) {
    return "cust" + std::string(number) + ".jpg";
}

std::optional<std::string> PicturePath(std::string_view image_folder,
                                       std::string_view file_name) {
    const std::string name = WithoutBlanks(file_name);
    if (name.empty()) {
        return std::nullopt;
    }
    // The path is joined in its configured form and mapped afterwards: "c:\varnly\images" and "
    // cust12.jpg " give "c:\varnly\images\cust12.jpg" before mapping.
    return platform::MapPath(std::string(image_folder) + "\\" + name);
}

CustomerRecord ReadCustomerRecord(const FieldReader& read) {
    // The column constants are string views, while the reader takes a std::string, so each name is
    // converted here.
    const auto get = [&](std::string_view column) { return read(std::string(column)); };
    CustomerRecord record;
    record.first_name = get(customers::kCustomerFname);
    record.last_name = get(customers::kCustomerLname);
    record.address = get(customers::kCustomerAddress);
    record.city = get(customers::kCustomerCity);
    record.state = get(customers::kCustomerState);
    record.zip_code = get(customers::kCustomerZipCode);
    record.telephone = get(customers::kCustomerTelephone);
    record.tax_exempt = model::IsYes(get(customers::kTaxExempt));
    record.tax_exempt_reason = get(customers::kTaxExemptReason);
    record.picture_file_name = get(customers::kPictureFileName);
    return record;
}

bool WriteCustomerRecord(const FieldWriter& write, const CustomerRecord& record) {
    // The order of this table is the order of writing. The exemption flag is turned into its
    // stored letter here, the reverse of the test made when reading.
    const std::pair<std::string_view, std::string> values[] = {
        {customers::kCustomerFname, record.first_name},
        {customers::kCustomerLname, record.last_name},
        {customers::kCustomerAddress, record.address},
        {customers::kCustomerCity, record.city},
        {customers::kCustomerState, record.state},
        {customers::kCustomerZipCode, record.zip_code},
        {customers::kCustomerTelephone, record.telephone},
        {customers::kTaxExempt, model::YesNo(record.tax_exempt)},
        {customers::kTaxExemptReason, record.tax_exempt_reason},
    };
    for (const auto& [column, value] : values) {
        // Columns before the failing one have already been handed to the writer, so after false
        // the row may be partly filled, and it is up to the caller not to commit it.
        if (!write(std::string(column), value)) {
            return false;
        }
    }
    return true;
}

}  // namespace varnly::sales
