/*
 * Hands the main window's desktop requests to Qt: pages to QDesktopServices, program lookup to the
 * search path, starts to QProcess.
 */
#include "shell/DesktopLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace varnly::shell {
namespace {

class SystemLauncher : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    QString FindProgram(const QStringList& programs) override {
        for (const QString& program : programs) {
            // The order of `programs` is the order of preference, as the first hit ends the
            // search.
            const QString path = QStandardPaths::findExecutable(program);
            if (!path.isEmpty()) return path;
        }
        return {};
    }

    bool StartProgram(const QString& program) override {
        return QProcess::startDetached(program, {});
    }
};

}  // namespace

DesktopLauncher::~DesktopLauncher() = default;

DesktopLauncher& SystemDesktopLauncher() {
    // Built on the first call and shared by later ones; callers get a reference and must not
    // delete it.
    static SystemLauncher launcher;
    return launcher;
}

}  // namespace varnly::shell
