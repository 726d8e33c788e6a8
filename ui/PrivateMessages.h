#pragma once

// The private notification numbers the controls send their owners. The
// controls deliver each one as a Qt signal; the numbers stay here so that a
// signal can be traced to the notification it stands for, and so that code
// that keeps a numeric dispatch (a screen forwarding notifications) uses the
// same values.

namespace varnly::ui {

// First number free for an application's own messages.
inline constexpr int WM_USER = 0x0400;

// The grid's current row changed (the grid's rowChanged signal).
inline constexpr int WM_GRID_ROWCHANGED = WM_USER + 4;
// A grid row was activated by Enter or a double-click (the grid's activated signal).
inline constexpr int WM_GRID_ACTIVATE = WM_USER + 5;
// The grid asks its owner for a new row (the grid's newRowRequested signal).
inline constexpr int WM_GRID_NEWROW = WM_USER + 6;
// A calendar day was chosen: MonthCalendar::dateChosen(int), carrying year *
// 10000 + month * 100 + day, and DateStrip::dateChosen(), after which the
// owner reads the strip's GetDateText.
inline constexpr int WM_DATE_CHOSEN = WM_USER + 7;
// The register view asks its page to run a command (the view's
// commandRequested(int) signal, carrying the command's number).
inline constexpr int WM_REGISTER_COMMAND = WM_USER + 17;
// The register view asks its page for the item list (lookupRequested()).
inline constexpr int WM_REGISTER_LOOKUP = WM_USER + 18;
// A page lays its control out over its client area once it is open; the
// register page does this through its layout, which Qt runs on every resize.
inline constexpr int WM_PAGE_RESIZE = WM_USER + 2001;
// The main window posts this to itself once it is created, so that the login
// runs only after the window is on screen and the event loop runs. It travels
// as a posted QEvent of type QEvent::User + 101.
inline constexpr int WM_START_LOGIN = WM_USER + 101;
// The main window posts this to itself once the user has answered the message
// about a lost database server connection (QEvent::User + 102).
inline constexpr int WM_CONNECTION_LOST = WM_USER + 102;

static_assert(WM_GRID_ROWCHANGED == 0x0404 && WM_DATE_CHOSEN == 0x0407);

}  // namespace varnly::ui
