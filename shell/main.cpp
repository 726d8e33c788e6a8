// The desktop application: one main window over the session of the whole run.
// The window logs the user in once it is on screen; the program ends when the
// window closes (Exit, or a start-up without a login).

#include "backoffice/BackOfficeScreens.h"
#include "reports/ReportScreens.h"
#include "resources/Artwork.h"
#include "sales/SalesScreens.h"
#include "shell/CMainFrame.h"
#include "shell/ScreenRegistry.h"
#include "shell/Session.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Numbers are read and written with "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    QApplication::setApplicationName(QStringLiteral("varnly"));
    QApplication::setApplicationVersion(QStringLiteral("2.6"));
    QApplication::setWindowIcon(
        varnly::resources::Icon(varnly::resources::IconPicture::Application));

    varnly::sales::RegisterSalesScreens(varnly::shell::Screens());
    varnly::backoffice::RegisterBackOfficeScreens(varnly::shell::Screens());
    varnly::reports::RegisterReportScreens(varnly::shell::Screens());

    varnly::shell::CMainFrame frame(varnly::shell::AppSession());
    frame.showMaximized();
    return QApplication::exec();
}
