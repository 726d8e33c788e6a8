#pragma once

// The numbers by which the program's resources are known: the main menu, the
// toolbar strip, the icon, the bitmaps and the dialogs. The screens are built
// in code, but each keeps its number so that a dialog can be matched to the
// one the documentation names.

namespace varnly::resources {

// Main window.
inline constexpr int kMainMenu = 128;
inline constexpr int kMainToolbar = 128;
inline constexpr int kMainIcon = 128;
inline constexpr int kLogoBitmap = 258;
inline constexpr int kLoginPicture = 191;

// Dialogs of the application shell.
inline constexpr int kAboutDialog = 100;
inline constexpr int kLoginDialog = 147;
inline constexpr int kAccessCodePropertiesDialog = 148;
inline constexpr int kAccessLevelsPage = 204;
inline constexpr int kSelectDriveDialog = 233;
inline constexpr int kSystemSetupDialog = 247;
inline constexpr int kSystemDefaultsDialog = 251;
inline constexpr int kStatesPage = 261;
inline constexpr int kStateDialog = 262;
inline constexpr int kConnectionParametersDialog = 268;
inline constexpr int kCompanyProfilePage = 225;
inline constexpr int kGeneralSetupPage = 276;

// Screens opened from the main window's menu.
inline constexpr int kCalendarDialog = 142;
inline constexpr int kDailyReportDialog = 169;
inline constexpr int kBankTransactionsDialog = 177;
inline constexpr int kEmployeesScheduleDialog = 179;
inline constexpr int kGraphReportDialog = 180;
inline constexpr int kPurchaseOrderDialog = 189;
inline constexpr int kPaymentHistoryDialog = 196;
inline constexpr int kBankAccountsSetupDialog = 205;
inline constexpr int kPeriodicReportsDialog = 207;
inline constexpr int kRefundHistoryDialog = 219;
inline constexpr int kCustomerLabelsDialog = 248;
inline constexpr int kMailMergeDialog = 249;
inline constexpr int kLayawayDialog = 250;
inline constexpr int kReturnInvoiceDialog = 252;
inline constexpr int kCreditsHistoryDialog = 266;
inline constexpr int kLabelMakerDialog = 267;
inline constexpr int kEmployeeCommissionReportDialog = 269;
inline constexpr int kTaxBracketsSetupDialog = 270;
inline constexpr int kEmployeeWorkedHoursDialog = 272;
inline constexpr int kMiscellaneousPayrollTaxDialog = 273;
inline constexpr int kPayrollDialog = 275;
inline constexpr int kPayrollCycleDialog = 278;
inline constexpr int kLoanPaymentCalculatorDialog = 279;

}  // namespace varnly::resources
