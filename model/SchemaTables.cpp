/*
 * Holds the database layout as constant data and answers questions about it. Each column array
 * gives name, type, length, display width and key flag, and a table takes effect only through its
 * row in kTables. EnsureSchema walks those rows to declare the tables, while ColumnLength searches
 * the same rows, so the declared size and the reported size cannot drift apart. Type 3 is an
 * integer and carries length 0; type 4 is text with its own length, and amounts, quantities and
 * dates are stored that way too. Nothing here changes at run time.
 */
#include "model/SchemaTables.h"

#include <algorithm>
#include <cctype>

namespace varnly::model {

namespace {

// No column is flagged as a key. The hours and minutes are integers, but the pay ratio and regular
// hours are text of at most five characters: 37.25 just fits.
constexpr ColumnDeclaration kGeneralsetupColumns[] = {
    {"starthour", 3, 0, 80, false},
    {"startminute", 3, 0, 80, false},
    {"endhour", 3, 0, 80, false},
    {"endminute", 3, 0, 80, false},
    {"printsmallreceipts", 4, 1, 100, false},
    {"appointmentincrement", 3, 0, 80, false},
    {"payroll_overtime_payratio", 4, 5, 100, false},
    {"payroll_period_regularhours", 4, 5, 100, false},
    {"payroll_period", 4, 1, 100, false},
};

// The integer categorynumber is separate from identitycategoryno, which is the number that
// inventory rows also carry.
constexpr ColumnDeclaration kCategoriesColumns[] = {
    {"identitycategoryno", 3, 0, 100, true},
    {"categorytype", 4, 20, 100, false},
    {"categorynumber", 3, 0, 100, false},
    {"categoryname", 4, 20, 100, true},
    {"categorydescription", 4, 50, 200, false},
};

// This is not the whole employee table: kPasswordHashColumn adds one more column through a second
// employee row in kTables. identityaccesscodeno is the number that also keys accesslevel, and the
// commissionrate and commissiontype lengths equal those in inventory.
constexpr ColumnDeclaration kEmployeeColumns[] = {
    {"identityemployeeno", 3, 0, 100, true},
    {"employeeid", 4, 20, 100, false},
    {"firstname", 4, 40, 150, false},
    {"lastname", 4, 40, 150, true},
    {"ssn", 4, 11, 100, true},
    {"dob", 4, 10, 100, false},
    {"gender", 4, 1, 200, false},
    {"address", 4, 60, 200, false},
    {"city", 4, 35, 150, false},
    {"state", 4, 15, 100, false},
    {"zipcode", 4, 15, 100, false},
    {"telephone", 4, 14, 100, false},
    {"cellphone", 4, 14, 100, false},
    {"position", 4, 10, 100, false},
    {"manager", 4, 40, 150, false},
    {"Active", 4, 1, 100, false},
    {"hiredate", 4, 10, 100, false},
    {"terminationdate", 4, 10, 100, false},
    {"username", 4, 10, 100, false},
    {"password", 4, 10, 100, false},
    {"employeestanding", 4, 20, 150, false},
    {"identityaccesscodeno", 3, 0, 100, false},
    {"loggedin", 4, 1, 100, false},
    {"contactname", 4, 40, 150, false},
    {"contactaddress", 4, 60, 200, false},
    {"contactcity", 4, 35, 150, false},
    {"contactstate", 4, 15, 100, false},
    {"contactzipcode", 4, 15, 100, false},
    {"contactphone", 4, 14, 100, false},
    {"contactcellphone", 4, 14, 100, false},
    {"relationtoemployee", 4, 20, 100, false},
    {"acceptsappointments", 4, 1, 100, false},
    {"worksoncommission", 4, 1, 100, false},
    {"overrideitemcommission", 4, 1, 100, false},
    {"commissionrate", 4, 10, 100, false},
    {"commissiontype", 4, 1, 100, false},
    {"picturefilename", 4, 50, 100, false},
    {"number_of_allowances", 4, 10, 100, false},
    {"additional_withholding_per_check", 4, 10, 100, false},
    {"marital_status", 4, 1, 100, false},
    {"payrate", 4, 10, 100, false},
    {"ytd_income", 4, 15, 100, false},
};

// Only the employee number is flagged as a key, not deduction_type. An amount has ten characters:
// 1234567.89 fills them exactly.
constexpr ColumnDeclaration kPreTaxDeductionsColumns[] = {
    {"identityemployeeno", 3, 0, 100, true},
    {"deduction_type", 4, 40, 100, false},
    {"deduction_amount", 4, 10, 100, false},
};

// payrollfrequency is a one-character code with the same length in the two tax tables below, so a
// change to its length has to be made in all three.
constexpr ColumnDeclaration kPayrollCycleColumns[] = {
    {"payrollfrequency", 4, 1, 100, false},
    {"one_withholding_allowance", 4, 10, 100, false},
};

// The bracket limits are text, so they must be converted to numbers before they are compared: as
// text, 9000 sorts after 10000.
constexpr ColumnDeclaration kTaxBracketsTableColumns[] = {
    {"payrollfrequency", 4, 1, 100, false},
    {"taxtype", 4, 1, 100, false},
    {"marital_status", 4, 1, 100, false},
    {"IncomeBracketStart", 4, 15, 100, false},
    {"IncomeBracketEnd", 4, 15, 100, false},
    {"IncomeBracketTaxPercent", 4, 15, 100, false},
};

// Each of the four taxes has a Percent and a Ceiling column. Rows carry the same payrollfrequency
// and marital_status codes as TaxBracketsTable, but no taxtype.
constexpr ColumnDeclaration kOtherPayrollTaxesColumns[] = {
    {"payrollfrequency", 4, 1, 100, false},
    {"marital_status", 4, 1, 100, false},
    {"SocialSecurityPercent", 4, 15, 100, false},
    {"SocialSecurityCeiling", 4, 15, 100, false},
    {"MedicarePercent", 4, 15, 100, false},
    {"MedicareCeiling", 4, 15, 100, false},
    {"DisabilityInsurancePercent", 4, 15, 100, false},
    {"DisabilityInsuranceCeiling", 4, 15, 100, false},
    {"OtherTaxPercent", 4, 15, 100, false},
    {"OtherTaxCeiling", 4, 15, 100, false},
};

// sdate has ten characters here and in the other tables that have it, so a date in the same form
// fits wherever it is copied. Here it is not flagged as a key.
constexpr ColumnDeclaration kPaidCommissionsColumns[] = {
    {"identityemployeeno", 3, 0, 100, true},
    {"sdate", 4, 10, 100, false},
    {"amount", 4, 15, 100, false},
    {"checkno", 4, 15, 100, false},
};

// The hours are text of five characters, the same length as payroll_period_regularhours in
// generalsetup, and need converting before they are added up.
constexpr ColumnDeclaration kEmployeeWorkedHoursColumns[] = {
    {"identityemployeeno", 3, 0, 100, true},
    {"sdate", 4, 10, 100, false},
    {"regularhours", 4, 5, 100, false},
    {"overtimehours", 4, 5, 100, false},
};

// Gross and net pay have 15 characters, each withheld amount only 10. checkno has the same length
// as in PaidCommissions.
constexpr ColumnDeclaration kPaidSalariesColumns[] = {
    {"identityemployeeno", 3, 0, 100, true},
    {"sdate", 4, 10, 100, false},
    {"grosssalary", 4, 15, 100, false},
    {"netsalary", 4, 15, 100, false},
    {"federaltax", 4, 10, 100, false},
    {"socialsecuritytax", 4, 10, 100, false},
    {"stateincometax", 4, 10, 100, false},
    {"medicaretax", 4, 10, 100, false},
    {"otherwithholdings", 4, 10, 100, false},
    {"checkno", 4, 15, 100, false},
    {"note", 4, 25, 100, false},
};

// identityaccountno is the internal number that Bank_Transactions repeats; accountno is text, so
// leading zeros survive. The address columns come twice, once plain and once with the account
// prefix. As with employee, passwordhash is added by a later row of kTables.
constexpr ColumnDeclaration kBankColumns[] = {
    {"identityaccountno", 3, 0, 100, true},
    {"accountno", 4, 25, 100, true},
    {"bankname", 4, 40, 100, false},
    {"address", 4, 60, 100, false},
    {"city", 4, 35, 100, false},
    {"state", 4, 15, 100, false},
    {"zipcode", 4, 15, 100, false},
    {"telephone", 4, 14, 100, false},
    {"fax", 4, 14, 100, false},
    {"contactname", 4, 40, 100, false},
    {"accounttype", 4, 3, 100, false},
    {"accountdate", 4, 10, 100, false},
    {"accountname", 4, 50, 100, false},
    {"accountaddress", 4, 60, 100, false},
    {"accountcity", 4, 35, 100, false},
    {"accountstate", 4, 15, 100, false},
    {"accountzipcode", 4, 15, 100, false},
    {"accounttelephone", 4, 14, 100, false},
    {"password", 4, 10, 100, false},
    {"Active", 4, 1, 100, false},
};

// Rows belong to a Bank row through identityaccountno. The key flags are on that number and
// transdate, not on transno.
constexpr ColumnDeclaration kBankTransactionsColumns[] = {
    {"identityaccountno", 3, 0, 100, true},
    {"transno", 4, 20, 100, false},
    {"transdate", 4, 10, 100, true},
    {"transtype", 4, 3, 100, false},
    {"description", 4, 60, 100, false},
    {"transcategory", 4, 25, 100, false},
    {"paidto", 4, 50, 100, false},
    {"fornote", 4, 50, 100, false},
    {"transamount", 4, 20, 100, false},
    {"posted", 4, 1, 100, false},
    {"deleted", 4, 1, 100, false},
};

// Employee and date are both flagged as keys. workhours is a single text of 96 characters, not a
// number like regularhours in EmployeeWorkedHours.
constexpr ColumnDeclaration kEmployeeScheduleColumns[] = {
    {"identityemployeeno", 3, 0, 100, true},
    {"sdate", 4, 10, 100, true},
    {"description", 4, 60, 100, false},
    {"workhours", 4, 96, 100, false},
};

// The first and last name lengths of 25 are repeated in returns_header and layaway_header, so
// names copied there fit; keep them in step. The two discount columns have three characters: 100
// fits, while 12.5 needs four. Balances and expenditures are text and must be converted before any
// arithmetic.
constexpr ColumnDeclaration kCustomersColumns[] = {
    {"identitycustomerno", 3, 0, 100, true},
    {"customername", 4, 50, 100, false},
    {"customerfname", 4, 25, 100, false},
    {"customerlname", 4, 25, 100, false},
    {"customeraddress", 4, 60, 100, false},
    {"customercity", 4, 35, 100, false},
    {"customerstate", 4, 15, 100, false},
    {"customerzipcode", 4, 15, 100, false},
    {"customertelephone", 4, 14, 100, false},
    {"customerfax", 4, 14, 100, false},
    {"email", 4, 100, 100, false},
    {"gender", 4, 1, 100, false},
    {"initialbalance", 4, 14, 100, false},
    {"customerbalance", 4, 14, 100, false},
    {"shiptoaddress", 4, 60, 100, false},
    {"shiptocity", 4, 35, 100, false},
    {"shiptostate", 4, 15, 100, false},
    {"shiptozipcode", 4, 15, 100, false},
    {"contactname", 4, 40, 100, false},
    {"contactphone", 4, 14, 100, false},
    {"contactextension", 4, 10, 100, false},
    {"contactemail", 4, 100, 100, false},
    {"paymentterm", 4, 10, 100, false},
    {"customersince", 4, 10, 100, false},
    {"lastvisitdate", 4, 10, 100, false},
    {"totalexpenditures", 4, 15, 100, false},
    {"referredbycustno", 3, 0, 100, false},
    {"referredbycustname", 4, 50, 100, false},
    {"referrercredited", 4, 1, 100, false},
    {"referrercreditamount", 4, 15, 100, false},
    {"includeinmailinglist", 4, 1, 100, false},
    {"discountonproducts", 4, 3, 100, false},
    {"discountonservices", 4, 3, 100, false},
    {"prepaidminutes", 4, 15, 100, false},
    {"employeeno", 3, 0, 100, false},
    {"creditcardno", 4, 30, 100, false},
    {"credittype", 4, 20, 100, false},
    {"creditexpdate", 4, 10, 100, false},
    {"creditcardowner", 4, 40, 100, false},
    {"customernote", 4, 255, 100, false},
    {"discountlevel", 4, 1, 100, false},
    {"tax_exempt", 4, 1, 100, false},
    {"tax_exempt_reason", 4, 60, 100, false},
    {"Active", 4, 1, 100, false},
    {"picturefilename", 4, 50, 100, false},
};

// identitydeptno is the number an inventory row carries. deptdescription, flagged as a key, and
// the longer description are two different columns.
constexpr ColumnDeclaration kDepartmentColumns[] = {
    {"identitydeptno", 3, 0, 100, true},
    {"deptdescription", 4, 40, 100, true},
    {"manager", 4, 50, 100, false},
    {"location", 4, 60, 100, false},
    {"description", 4, 100, 100, false},
    {"Active", 4, 1, 100, false},
};

// Each code also carries the number of a shipcompany row. Lengths are per table: shippingcharge
// has 15 characters here but 10 in the invoice and purchase order headers.
constexpr ColumnDeclaration kShipcodesColumns[] = {
    {"identityshipcodeno", 3, 0, 100, true},
    {"identityshipcompanyno", 3, 0, 100, true},
    {"description", 4, 40, 100, true},
    {"shippingcharge", 4, 15, 100, false},
};

// The invoice and purchase order headers do not hold this number; their shipcompany column is text
// of 20 characters, while name here allows 40.
constexpr ColumnDeclaration kShipcompanyColumns[] = {
    {"identityshipcompanyno", 3, 0, 100, true},
    {"name", 4, 40, 100, false},
    {"address", 4, 60, 100, false},
    {"city", 4, 35, 100, false},
    {"state", 4, 15, 100, false},
    {"zipcode", 4, 15, 100, false},
    {"telephone", 4, 14, 100, false},
    {"fax", 4, 14, 100, false},
    {"email", 4, 80, 100, false},
    {"accountno", 4, 50, 100, false},
};

// Department, category, vendor and sales tax are referred to by integer number, while prices and
// stock quantities are text. Comparing currentinventory with minquantity therefore needs
// conversion first: as text, 9 is greater than 10. unitprice has 15 characters here but 10 on
// invoice, order and return lines.
constexpr ColumnDeclaration kInventoryColumns[] = {
    {"identityitemno", 3, 0, 100, true},
    {"identitydeptno", 3, 0, 100, false},
    {"identitycategoryno", 3, 0, 100, false},
    {"scancode", 4, 30, 100, false},
    {"itemnumber", 4, 30, 100, false},
    {"itemdescription", 4, 40, 100, true},
    {"sortorder", 3, 0, 80, false},
    {"unitprice", 4, 15, 100, false},
    {"unitcost", 4, 15, 100, false},
    {"lastvendorno", 3, 0, 100, false},
    {"make", 4, 20, 100, false},
    {"size", 4, 15, 100, false},
    {"returnprice", 4, 15, 100, false},
    {"discountedunitprice1", 4, 15, 100, false},
    {"discountedunitprice2", 4, 15, 100, false},
    {"discountedunitprice3", 4, 15, 100, false},
    {"orderedinventory", 4, 15, 100, false},
    {"initialinventory", 4, 15, 100, false},
    {"currentinventory", 4, 15, 100, false},
    {"minquantity", 4, 15, 100, false},
    {"maxquantity", 4, 15, 100, false},
    {"reorderlevel_aboveminimum", 4, 15, 100, false},
    {"identitysalestaxno", 3, 0, 80, false},
    {"location", 4, 30, 100, false},
    {"Active", 4, 1, 100, false},
    {"groupitem", 4, 1, 100, false},
    {"commissionable", 4, 1, 100, false},
    {"commissionrate", 4, 10, 100, false},
    {"commissiontype", 4, 1, 100, false},
    {"picturefilename", 4, 50, 100, false},
};

// Group and item numbers are both flagged as keys, which lets a group span several rows, one for
// each item with its own quantity.
constexpr ColumnDeclaration kInventoryGroupsColumns[] = {
    {"identitygroupno", 3, 0, 100, true},
    {"identityitemno", 3, 0, 100, true},
    {"quantity", 4, 15, 100, false},
};

// Shares identitysalestaxno with taxitem and with inventory; apart from the name column, its
// layout is the same as that of taxitem.
constexpr ColumnDeclaration kTaxgroupColumns[] = {
    {"identitysalestaxno", 3, 0, 100, true},
    {"groupname", 4, 20, 100, false},
    {"percent", 4, 10, 100, false},
};

// Keep the length of percent equal to the one in taxgroup if values pass between the two tables.
constexpr ColumnDeclaration kTaxitemColumns[] = {
    {"identitysalestaxno", 3, 0, 100, true},
    {"taxname", 4, 20, 100, false},
    {"percent", 4, 10, 100, false},
};

// Links items to suppliers, so both numbers are flagged as keys: one item can have several
// suppliers, each with its own name and price for it.
constexpr ColumnDeclaration kItemSuppliersColumns[] = {
    {"identityitemno", 3, 0, 100, true},
    {"identitysupplierno", 3, 0, 100, true},
    {"supplieritemname", 4, 20, 100, false},
    {"price", 4, 10, 100, false},
    {"discontinued", 4, 1, 100, false},
};

// The contact columns and paymentterm have the same lengths as in customers. Supplier numbers
// recur in item_suppliers, the purchase order tables and purchases.
constexpr ColumnDeclaration kSuppliersColumns[] = {
    {"identitysupplierno", 3, 0, 100, true},
    {"suppliername", 4, 50, 100, false},
    {"supplieraddress", 4, 60, 100, false},
    {"suppliercity", 4, 35, 100, false},
    {"supplierstate", 4, 15, 100, false},
    {"supplierzipcode", 4, 15, 100, false},
    {"suppliertelephone", 4, 14, 100, false},
    {"supplierfax", 4, 14, 100, false},
    {"contactname", 4, 40, 100, false},
    {"contactphone", 4, 14, 100, false},
    {"contactextension", 4, 10, 100, false},
    {"contactemail", 4, 100, 100, false},
    {"paymentterm", 4, 10, 100, false},
    {"Active", 4, 1, 100, false},
};

// Holds what applies to a whole order; the ordered items are rows of purchase_order with the same
// identityorderno. The supplier number is flagged as a key here but not on those rows.
constexpr ColumnDeclaration kPurchaseOrderHeaderColumns[] = {
    {"identityorderno", 3, 0, 100, true},
    {"identitysupplierno", 3, 0, 100, true},
    {"identityemployeeno", 3, 0, 80, false},
    {"sdate", 4, 10, 100, true},
    {"paymenttype", 4, 12, 100, false},
    {"paymentno", 4, 25, 100, false},
    {"paymentname", 4, 40, 100, false},
    {"paymentexpdate", 4, 10, 100, false},
    {"shipcode", 4, 10, 100, false},
    {"shipcompany", 4, 20, 100, false},
    {"shippingcharge", 4, 10, 100, false},
    {"trackingno", 4, 30, 100, false},
    {"Active", 4, 1, 100, false},
};

// One order number recurs on several rows, told apart by identityitemno. Ordered and received
// quantities are text of equal length, to be compared as numbers.
constexpr ColumnDeclaration kPurchaseOrderColumns[] = {
    {"identityorderno", 3, 0, 100, true},
    {"identityemployeeno", 3, 0, 80, false},
    {"identitysupplierno", 3, 0, 80, false},
    {"identityitemno", 3, 0, 100, true},
    {"sdate", 4, 10, 100, true},
    {"orderquantity", 4, 15, 100, false},
    {"receivedquantity", 4, 15, 100, false},
    {"receivedinfull", 4, 1, 100, false},
    {"unitprice", 4, 10, 100, false},
    {"deleted", 4, 1, 100, false},
};

// paymentamount, paymentby, paymentid and paymentexpdate have the same lengths as in payments.
// Some names here mix upper and lower case; ColumnLength ignores case, so either spelling finds
// them.
constexpr ColumnDeclaration kInvoiceHeaderColumns[] = {
    {"identityinvoiceno", 3, 0, 100, true},
    {"identityemployeeno", 3, 0, 80, false},
    {"identitycustomerno", 3, 0, 100, false},
    {"sdate", 4, 10, 100, true},
    {"invoicetotal", 4, 15, 100, false},
    {"paymentamount", 4, 15, 100, false},
    {"paymentby", 4, 15, 100, false},
    {"paymentid", 4, 25, 100, false},
    {"paymentexpdate", 4, 10, 100, false},
    {"shipcode", 4, 10, 100, false},
    {"shipcompany", 4, 20, 100, false},
    {"shippingcharge", 4, 10, 100, false},
    {"shippingchargeapplied", 4, 1, 100, false},
    {"trackingno", 4, 30, 100, false},
    {"ShipAllItemsAtOnce", 4, 1, 100, false},
    {"Note", 4, 100, 100, false},
    {"ShipersNote", 4, 100, 100, false},
    {"Active", 4, 1, 100, false},
};

// Each line stores its own price, tax rate, tax amount and discount beside identitysalestaxno, so
// it can be read without the inventory or tax rows. itemtotal has 10 characters, while
// invoicetotal in the header has 15.
constexpr ColumnDeclaration kInvoiceDetailColumns[] = {
    {"identityinvoiceno", 3, 0, 100, true},
    {"identityitemno", 3, 0, 100, true},
    {"identityemployeeno", 3, 0, 80, false},
    {"identitycustomerno", 3, 0, 100, false},
    {"shippedby", 3, 0, 80, false},
    {"sdate", 4, 10, 100, true},
    {"orderquantity", 4, 15, 100, false},
    {"returnedquantity", 4, 15, 100, false},
    {"shippedquantity", 4, 15, 100, false},
    {"unitprice", 4, 10, 100, false},
    {"taxrate", 4, 10, 100, false},
    {"taxamount", 4, 10, 100, false},
    {"discountpercent", 4, 10, 100, false},
    {"discountamount", 4, 10, 100, false},
    {"itemtotal", 4, 10, 100, false},
    {"duedate", 4, 10, 100, false},
    {"identitysalestaxno", 3, 0, 100, false},
    {"deleted", 4, 1, 100, false},
    {"salespersonno", 3, 0, 80, false},
};

// Unlike returns, these rows have neither an invoice number nor a return number; the key flags are
// on the item and the date.
constexpr ColumnDeclaration kNonInvoiceReturnsColumns[] = {
    {"identityitemno", 3, 0, 100, true},
    {"identityemployeeno", 3, 0, 80, false},
    {"identitycustomerno", 3, 0, 100, false},
    {"sdate", 4, 10, 100, true},
    {"returnedquantity", 4, 15, 100, false},
    {"unitprice", 4, 10, 100, false},
    {"taxrate", 4, 10, 100, false},
    {"deleted", 4, 1, 100, false},
    {"salespersonno", 3, 0, 80, false},
};

// Has its own number as a key and the invoice number as a plain column, so one invoice can have
// more than one payment.
constexpr ColumnDeclaration kPaymentsColumns[] = {
    {"identitypaymentno", 3, 0, 100, true},
    {"identityinvoiceno", 3, 0, 100, false},
    {"identitycustomerno", 3, 0, 100, false},
    {"identityemployeeno", 3, 0, 100, false},
    {"sdate", 4, 10, 100, true},
    {"paymentamount", 4, 15, 100, false},
    {"paymentby", 4, 15, 100, false},
    {"paymentid", 4, 25, 100, false},
    {"paymentexpdate", 4, 10, 100, false},
    {"Active", 4, 1, 100, false},
};

// The names are repeated in model/RefundsTable.h. Rename a column in both places, or ColumnLength
// returns 0 for the name in the header. Whether money went out by check or by credit is held in
// two separate one-character columns.
constexpr ColumnDeclaration kRefundsColumns[] = {
    {"identityrefundno", 3, 0, 100, true},
    {"identitycustomerno", 3, 0, 100, false},
    {"identityemployeeno", 3, 0, 100, false},
    {"sdate", 4, 10, 100, true},
    {"refundreason", 4, 80, 100, false},
    {"refundamount", 4, 15, 100, false},
    {"refundbycheck", 4, 1, 100, false},
    {"refundbycredit", 4, 1, 100, false},
    {"transactionno", 4, 30, 100, false},
};

// Close to refunds in layout, with the same lengths for reason and amount, but the customer number
// is flagged as a key here.
constexpr ColumnDeclaration kCreditsColumns[] = {
    {"identitycreditno", 3, 0, 100, true},
    {"identitycustomerno", 3, 0, 100, true},
    {"identityemployeeno", 3, 0, 100, false},
    {"sdate", 4, 10, 100, true},
    {"creditreason", 4, 80, 100, false},
    {"creditamount", 4, 15, 100, false},
};

// The names must match model/ReturnsHeaderTable.h. The customer's name is stored here directly;
// the customer number is on the rows of returns.
constexpr ColumnDeclaration kReturnsHeaderColumns[] = {
    {"identityreturnno", 3, 0, 100, true},
    {"customerfname", 4, 25, 100, false},
    {"customerlname", 4, 25, 100, false},
    {"active", 4, 1, 100, false},
};

// The names must match model/ReturnsTable.h. Several items of one return share identityreturnno,
// and identityinvoiceno is not flagged as a key.
constexpr ColumnDeclaration kReturnsColumns[] = {
    {"identityreturnno", 3, 0, 100, true},
    {"identityinvoiceno", 3, 0, 100, false},
    {"identityitemno", 3, 0, 100, true},
    {"identityemployeeno", 3, 0, 80, false},
    {"identitycustomerno", 3, 0, 80, false},
    {"sdate", 4, 10, 100, true},
    {"returnedquantity", 4, 15, 100, false},
    {"unitprice", 4, 10, 100, false},
    {"taxrate", 4, 10, 100, false},
    {"discountamount", 4, 10, 100, false},
    {"deleted", 4, 1, 100, false},
    {"salespersonno", 3, 0, 80, false},
};

// A single text column without a key flag, so no column tells one row from another.
constexpr ColumnDeclaration kCashDrawerColumns[] = {
    {"key_combination", 4, 50, 100, false},
};

// identitylayawayno ties this row to its items in layaway and its payments in layaway_payments.
constexpr ColumnDeclaration kLayawayHeaderColumns[] = {
    {"identitylayawayno", 3, 0, 100, true},
    {"identitycustomerno", 3, 0, 80, false},
    {"customerfname", 4, 25, 100, false},
    {"customerlname", 4, 25, 100, false},
    {"active", 4, 1, 100, false},
};

// Entry and delivery each have their own employee number. deliveredquantity is kept beside
// quantity, so a partly delivered item can be represented. Both have 10 characters, not the 15
// used on invoice lines.
constexpr ColumnDeclaration kLayawayColumns[] = {
    {"identitylayawayno", 3, 0, 100, true},
    {"identityitemno", 3, 0, 100, false},
    {"identitycustomerno", 3, 0, 80, false},
    {"description", 4, 40, 100, false},
    {"sdate", 4, 10, 100, false},
    {"quantity", 4, 10, 100, false},
    {"unitprice", 4, 10, 100, false},
    {"taxrate", 4, 10, 100, false},
    {"enteredbyemployeeno", 3, 0, 100, false},
    {"delivered", 4, 1, 100, false},
    {"deliveredquantity", 4, 10, 100, false},
    {"deliveredbyemployeeno", 3, 0, 100, false},
};

// Several payments can share a layaway number, since no payment number exists here. The method is
// named paymenttype, not paymentby as in payments.
constexpr ColumnDeclaration kLayawayPaymentsColumns[] = {
    {"identitylayawayno", 3, 0, 100, true},
    {"identityemployeeno", 3, 0, 100, false},
    {"identitycustomerno", 3, 0, 80, false},
    {"sdate", 4, 10, 100, false},
    {"paymentamount", 4, 15, 100, false},
    {"paymenttype", 4, 15, 100, false},
    {"note", 4, 40, 100, false},
    {"active", 4, 1, 100, false},
};

// Purchase value and redemption value are separate columns. Buyer and redeemer each have a number
// plus names of 40 characters, longer than the 25 in customers.
constexpr ColumnDeclaration kGiftcertificatesColumns[] = {
    {"identitycertno", 3, 0, 100, true},
    {"purchasevalue", 4, 15, 100, false},
    {"redemptionvalue", 4, 15, 100, false},
    {"redeemed", 4, 1, 100, false},
    {"buyeridentityno", 3, 0, 100, false},
    {"buyerfirstname", 4, 40, 100, false},
    {"buyerlastname", 4, 40, 100, false},
    {"redeemeridentityno", 3, 0, 100, false},
    {"redeemerfirstname", 4, 40, 100, false},
    {"redeemerlastname", 4, 40, 100, false},
    {"expireson", 4, 10, 100, false},
    {"purchasedon", 4, 10, 100, false},
    {"note", 4, 80, 100, false},
};

// SeedIdentityKeys fills this table. The longest seeded name, IDENTITYSHIPCOMPANYNO, has 21
// characters, well inside the 40 allowed. keyvalue is an integer, although the seeding passes it
// as the text 0.
constexpr ColumnDeclaration kIdentitykeysColumns[] = {
    {"keyname", 4, 40, 100, true},
    {"keyvalue", 3, 0, 80, false},
};

// abbreviation has 15 characters, the same as the state columns of the address tables, so a value
// chosen here fits there.
constexpr ColumnDeclaration kStatesColumns[] = {
    {"abbreviation", 4, 15, 100, true},
    {"statename", 4, 60, 100, false},
};

// Employees refer to a row by identityaccesscodeno. Every column after accesscode is a
// one-character flag, and a new one belongs in this array so that it is both declared and known to
// ColumnLength.
constexpr ColumnDeclaration kAccesslevelColumns[] = {
    {"identityaccesscodeno", 3, 0, 100, true},
    {"accesscode", 4, 20, 100, true},
    {"AdministrativeTasks", 4, 1, 100, false},
    {"SystemSetup", 4, 1, 100, false},
    {"SystemDefaultsSetup", 4, 1, 100, false},
    {"EmployeesSchedule", 4, 1, 100, false},
    {"ChangeDatabaseLocation", 4, 1, 100, false},
    {"ProcessPurchaseOrders", 4, 1, 100, false},
    {"ProcessPurchases", 4, 1, 100, false},
    {"ProcessReturns", 4, 1, 100, false},
    {"ProcessRefunds", 4, 1, 100, false},
    {"ProcessLayaways", 4, 1, 100, false},
    {"ProcessInvoices", 4, 1, 100, false},
    {"BankAccountsSetup", 4, 1, 100, false},
    {"BankAccountsTransactions", 4, 1, 100, false},
    {"RebuildDatabase", 4, 1, 100, false},
    {"RebuildInventory", 4, 1, 100, false},
    {"DailyReports", 4, 1, 100, false},
    {"PeriodicReports", 4, 1, 100, false},
    {"GraphicalReports", 4, 1, 100, false},
    {"MailMerge", 4, 1, 100, false},
    {"AddressLabels", 4, 1, 100, false},
    {"AddSuppliers", 4, 1, 100, false},
    {"AddEmployees", 4, 1, 100, false},
    {"AddCustomers", 4, 1, 100, false},
    {"VoidInvoices", 4, 1, 100, false},
};

// No key flag here, as in generalsetup. invoice_note allows 255 characters, more than the 100 of
// Note in invoice_header.
constexpr ColumnDeclaration kSystemDefaultsColumns[] = {
    {"invoice_note", 4, 255, 100, false},
    {"cash_register_code", 4, 50, 100, false},
};

// Shared by the employee and Bank rows at the end of kTables, so changing the length here changes
// it for both tables.
constexpr ColumnDeclaration kPasswordHashColumn[] = {
    {"passwordhash", 4, 128, 100, false},
};

// Has no number of its own; the key flags are on date and item. quantity and unitcost have the 15
// characters that inventory uses for its cost and stock columns.
constexpr ColumnDeclaration kPurchasesColumns[] = {
    {"sdate", 4, 10, 100, true},
    {"identityitemno", 3, 0, 100, true},
    {"quantity", 4, 15, 100, false},
    {"unitcost", 4, 15, 100, false},
    {"identityorderno", 3, 0, 100, false},
    {"identitysupplierno", 3, 0, 100, false},
};

// EnsureSchema declares the tables in this order. An array that has no row here is never declared,
// and ColumnLength returns 0 for its columns. A table name may appear more than once: the column
// sets then add up, as for employee and Bank.
constexpr TableDeclaration kTables[] = {
    {"generalsetup", kGeneralsetupColumns},
    {"categories", kCategoriesColumns},
    {"employee", kEmployeeColumns},
    {"PreTaxDeductions", kPreTaxDeductionsColumns},
    {"PayrollCycle", kPayrollCycleColumns},
    {"TaxBracketsTable", kTaxBracketsTableColumns},
    {"OtherPayrollTaxes", kOtherPayrollTaxesColumns},
    {"PaidCommissions", kPaidCommissionsColumns},
    {"EmployeeWorkedHours", kEmployeeWorkedHoursColumns},
    {"PaidSalaries", kPaidSalariesColumns},
    {"Bank", kBankColumns},
    {"Bank_Transactions", kBankTransactionsColumns},
    {"employee_schedule", kEmployeeScheduleColumns},
    {"customers", kCustomersColumns},
    {"department", kDepartmentColumns},
    {"shipcodes", kShipcodesColumns},
    {"shipcompany", kShipcompanyColumns},
    {"inventory", kInventoryColumns},
    {"inventory_groups", kInventoryGroupsColumns},
    {"taxgroup", kTaxgroupColumns},
    {"taxitem", kTaxitemColumns},
    {"item_suppliers", kItemSuppliersColumns},
    {"suppliers", kSuppliersColumns},
    {"purchase_order_header", kPurchaseOrderHeaderColumns},
    {"purchase_order", kPurchaseOrderColumns},
    {"invoice_header", kInvoiceHeaderColumns},
    {"invoice_detail", kInvoiceDetailColumns},
    {"non_invoice_returns", kNonInvoiceReturnsColumns},
    {"payments", kPaymentsColumns},
    {"refunds", kRefundsColumns},
    {"credits", kCreditsColumns},
    {"returns_header", kReturnsHeaderColumns},
    {"returns", kReturnsColumns},
    {"cash_drawer", kCashDrawerColumns},
    {"layaway_header", kLayawayHeaderColumns},
    {"layaway", kLayawayColumns},
    {"layaway_payments", kLayawayPaymentsColumns},
    {"giftcertificates", kGiftcertificatesColumns},
    {"identitykeys", kIdentitykeysColumns},
    {"states", kStatesColumns},
    {"accesslevel", kAccesslevelColumns},
    {"system_defaults", kSystemDefaultsColumns},
    // Added later: declared after everything above, so that older databases
    // gain them on the next run. Password hashes replace the reversible
    // passwords; purchases received into stock are read by the inventory
    // rebuild and the daily closing report.
    {"employee", kPasswordHashColumn},
    {"Bank", kPasswordHashColumn},
    {"purchases", kPurchasesColumns},
};

// Write the names in capitals. SeedIdentityKeys uppercases the stored names but compares these as
// they stand, so a lower-case entry would never be found and would be added again on each run.
constexpr const char* kIdentityKeys[] = {
    "IDENTITYSHIPCODENO",   "IDENTITYSHIPCOMPANYNO", "IDENTITYCATEGORYNO", "IDENTITYEMPLOYEENO",
    "IDENTITYACCOUNTNO",    "IDENTITYSALESTAXNO",    "IDENTITYPAYMENTNO",  "IDENTITYREFUNDNO",
    "IDENTITYCREDITNO",     "IDENTITYCUSTOMERNO",    "IDENTITYINVOICENO",  "IDENTITYORDERNO",
    "IDENTITYSUPPLIERNO",   "IDENTITYPAYEENO",       "IDENTITYITEMNO",     "IDENTITYDEPTNO",
    "IDENTITYASSETNO",      "IDENTITYACCESSCODENO",  "IDENTITYRETURNNO",   "IDENTITYLAYAWAYNO",
};

// SeedStates writes each code into both abbreviation and statename.
constexpr const char* kStates[] = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA",
    "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND",
    "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY",
};

}  // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it.
std::span<const TableDeclaration> SchemaDeclarations() { return kTables; }

// Returns the length of a column, ignoring case in both names, or 0 if the table or column is not
// declared. For example, refunds and REFUNDREASON give 80. Callers have to treat 0 as unknown, not
// as a usable size.
int ColumnLength(std::string_view table, std::string_view column) {
    // The form of std::equal with both end iterators makes names of different length unequal and
    // avoids reading past the shorter one. The cast to unsigned char is needed because
    // std::tolower is undefined for negative values other than EOF.
    const auto same = [](std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        });
    };
    // The engine stores an integer in this many characters.
    constexpr int kIntegerLength = 11;
    // The search goes on after a matching table without the column, because a table can have
    // several rows. For employee and passwordhash, the first employee row has no match and the
    // later one gives 128. Stopping at the first row would return 0.
    for (const TableDeclaration& declaration : kTables) {
        if (!same(declaration.name, table)) {
            continue;
        }
        for (const ColumnDeclaration& c : declaration.columns) {
            if (same(c.name, column)) {
                // Integer columns are declared with length 0, so returning that value would make
                // them look unknown: identityrefundno gives 11 instead.
                return c.type == 3 ? kIntegerLength : c.length;
            }
        }
    }
    return 0;
}

// As with the table list, the span stays valid for the whole run. Each entry is a null-terminated
// string, which lets the seeding pass it on as a plain pointer.
std::span<const char* const> IdentityKeyNames() { return kIdentityKeys; }

// SeedStates adds one row for each entry, in this order.
std::span<const char* const> SeededStates() { return kStates; }

}  // namespace varnly::model

