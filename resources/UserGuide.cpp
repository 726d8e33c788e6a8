/*
 * Copies the help pages compiled into the program out to disk, where a viewer can open them. One
 * function names the folder; the other creates it, writes the pages one by one and returns the
 * path to open.
 */
#include "resources/UserGuide.h"

#include "platform/FileSystem.h"
#include "platform/PathMapping.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace varnly::resources {
namespace {

// The pages are built in under this resource prefix.
const QString kBuiltInFolder = QStringLiteral(":/help");
const QString kContentsPage = QStringLiteral("index.html");

}  // namespace

std::string UserGuideFolder() { return platform::MapPath("c:\\varnly\\help"); }

std::string InstallUserGuide() {
    const QString folder = QString::fromStdString(UserGuideFolder());
    if (!platform::MakeFolder(folder.toStdString())) return {};
    QDirIterator pages(kBuiltInFolder, QDir::Files);
    while (pages.hasNext()) {
        const QString page = pages.next();
        // Only the bare file name is kept, so ":/help/index.html" becomes index.html directly in
        // the help folder.
        const QString target = folder + QLatin1Char('/') + QFileInfo(page).fileName();
        QFile built(page);
        QFile written(target);
        // Flushing is part of the test because a buffered write can succeed before the disk
        // refuses the data.
        if (!built.open(QIODevice::ReadOnly) ||
            !written.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            written.write(built.readAll()) < 0 || !written.flush()) {
            return {};
        }
    }
    const QString contents = folder + QLatin1Char('/') + kContentsPage;
    return QFile::exists(contents) ? contents.toStdString() : std::string();
}

}  // namespace varnly::resources
