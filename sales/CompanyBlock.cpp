/*
 * Fills the heading lines from the company profile, or from fixed sample text, so that callers get
 * a block and have no error to handle.
 */
#include "sales/CompanyBlock.h"

#include "model/CompanyProfile.h"

namespace varnly::sales {

CompanyBlock ShopCompanyBlock(dbaccess::DatabaseConnection& connection) {
    if (const auto profile = model::GetCompanyProfile(connection)) {
        return CompanyBlock{profile->company_name, profile->address, profile->city,
                            profile->state, profile->zip_code};
    }
    return CompanyBlock{"Your Company Name", "123 Main Street", "Your City", "ST", "00000"};
}

}  // namespace varnly::sales
