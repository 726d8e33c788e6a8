#pragma once

// The program's own pictures, painted in code: the toolbar icons, the
// application icon, the logo shown while nobody is logged in and the picture
// across the top of the login dialog. Painting them keeps the artwork sharp at
// any scale and needs no image files at run time.

#include <QIcon>
#include <QImage>
#include <QSize>

namespace varnly::resources {

enum class IconPicture {
    Application,
    SystemSetup,
    PurchaseOrders,
    CustomerReturns,
    PaymentHistory,
    RefundHistory,
    Layaway,
    Login,
    Logout,
    Exit,
    Backup,
    Restore,
    Help,
};

// Every icon picture, in declaration order.
inline constexpr IconPicture kAllIconPictures[] = {
    IconPicture::Application,   IconPicture::SystemSetup,   IconPicture::PurchaseOrders,
    IconPicture::CustomerReturns, IconPicture::PaymentHistory, IconPicture::RefundHistory,
    IconPicture::Layaway,       IconPicture::Login,         IconPicture::Logout,
    IconPicture::Exit,          IconPicture::Backup,        IconPicture::Restore,
    IconPicture::Help,
};

// Size of the logo bitmap (resource 258) that the main window centres in its
// client area while nobody is logged in.
inline constexpr QSize kLogoSize{362, 355};
// Size of the picture across the top of the login dialog (resource 191).
inline constexpr QSize kLoginPictureSize{340, 96};

// One icon painted at `size` pixels (square), on a transparent background.
QImage PaintIcon(IconPicture picture, int size);
// The icon at the sizes the toolbar, menus and window decorations ask for.
QIcon Icon(IconPicture picture);

// The logo, kLogoSize, opaque.
QImage PaintLogo();
// The login dialog's picture, kLoginPictureSize, opaque.
QImage PaintLoginPicture();

}  // namespace varnly::resources
