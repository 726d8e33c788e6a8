#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sales/Notice.h"

namespace varnly::sales {

// What the Customer Information dialog edits of a customer, as stored text
// (the telephone laid out as "(###) ###-####").
struct CustomerRecord {
    std::string first_name;
    std::string last_name;
    std::string address;
    std::string city;
    std::string state;
    std::string zip_code;
    std::string telephone;
    bool tax_exempt = false;
    std::string tax_exempt_reason;
    std::string picture_file_name;

    bool operator==(const CustomerRecord&) const = default;
};

// Reads a column of the row at hand ("" when it cannot be read).
using FieldReader = std::function<std::string(const std::string& column)>;
// Writes a column of the row at hand; false when it cannot be written.
using FieldWriter = std::function<bool(const std::string& column, const std::string& value)>;

// Why OK of the Customer Information dialog is refused, tested in this order:
// a first name, then a last name, that is empty once blanks are stripped.
// Nothing when the record may be stored.
std::optional<Notice> CheckCustomerRecord(const CustomerRecord& record);

// The picture file of customer `number`: "cust" + number + ".jpg".
std::string CustomerPictureFileName(std::string_view number);

// The native path of a picture named `file_name` in the image folder (given
// in its configured "c:\..." form): the folder, a backslash and the name,
// mapped. Nothing when the name is blank.
std::optional<std::string> PicturePath(std::string_view image_folder,
                                       std::string_view file_name);

// The record of the row `read` reads: the nine texts, the picture file name,
// and tax_exempt "Y" (ignoring case and blanks) as exempt.
CustomerRecord ReadCustomerRecord(const FieldReader& read);

// Writes customerfname ... customertelephone, tax_exempt ("Y" or "N") and
// tax_exempt_reason, in that order; neither the number nor the picture file
// name. False at the first column that cannot be written.
bool WriteCustomerRecord(const FieldWriter& write, const CustomerRecord& record);

}  // namespace varnly::sales
