#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace varnly::shell {

// What the main window asks of the desktop: showing a page in the desktop's
// viewer and starting another program. Tests install one that only records.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher();

    // Opens `url` in the desktop's viewer for it; false when none took it.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // The full path of the first of `programs` found on the search path, or
    // empty when none is installed.
    virtual QString FindProgram(const QStringList& programs) = 0;
    // Starts `program` detached from this one; false when it cannot start.
    virtual bool StartProgram(const QString& program) = 0;
};

// The launcher of the running application: QDesktopServices, the search path
// and QProcess. Lives for the whole run.
DesktopLauncher& SystemDesktopLauncher();

}  // namespace varnly::shell
