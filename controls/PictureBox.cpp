/*
 * Shows one picture file, scaled to the screen's resolution and fitted into the widget.
 * SetPicturePath reads and decodes the file once and keeps the image; each paint then works out
 * the target anew through PictureRect, which feeds NaturalSize into Placement, so resizing needs
 * no reload.
 */
#include "controls/PictureBox.h"

#include <QByteArray>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

namespace varnly::controls {
namespace {

constexpr size_t kReadChunk = 4096;
constexpr double kMetresPerInch = 0.0254;

// Reads the whole file under a shared lock on all of it, so that it is not read
// while another program holds it for writing. Nothing on any failure.
std::optional<QByteArray> ReadWholeFile(const QString& path) {
    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Zeroing matters beyond the fields set below: F_OFD_SETLK demands that l_pid be 0.
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file, however long
    std::optional<QByteArray> bytes;
    // Does not wait: a conflicting lock makes it fail at once. The lock belongs to this open file,
    // so closing another descriptor of the same file elsewhere in the process does not drop it.
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
        QByteArray data;
        char chunk[kReadChunk];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;
            // Only reaching the end hands the data over; after a read error bytes stays unset and
            // the part already read is discarded.
            if (got == 0) {
                bytes = std::move(data);
                break;
            }
            data.append(chunk, static_cast<qsizetype>(got));
        }
    }
    ::close(fd);  // also drops the lock
    return bytes;
}

// Pixels stay as they are when a resolution is unknown. Otherwise 300 pixels at 11811 dots per
// metre (about 300 dpi) become 96 on a 96 dpi device.
int Scale(int pixels, int deviceDpi, int dotsPerMetre) {
    if (dotsPerMetre <= 0 || deviceDpi <= 0) return pixels;
    const double pictureDpi = dotsPerMetre * kMetresPerInch;
    return static_cast<int>(std::lround(pixels * deviceDpi / pictureDpi));
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool PictureBox::SetPicturePath(const QString& path) {
    path_ = path;
    path_set_ = true;
    // Cleared before reading, so a failed load cannot leave the former picture on show under the
    // new path.
    picture_ = QImage();
    if (const std::optional<QByteArray> bytes = ReadWholeFile(path)) {
        picture_ = QImage::fromData(*bytes);
    }
    update();
    return !picture_.isNull();
}

QSize PictureBox::NaturalSize(const QImage& picture, int dpiX, int dpiY) {
    if (picture.isNull()) return {};
    return {Scale(picture.width(), dpiX, picture.dotsPerMeterX()),
            Scale(picture.height(), dpiY, picture.dotsPerMeterY())};
}

// Each direction is settled alone: a 100 by 400 picture in a 300 by 200 client lands at (100, 0)
// with size 100 by 200.
QRect PictureBox::Placement(QSize picture, QSize client) {
    const int w = picture.width();
    const int h = picture.height();
    const int W = client.width();
    const int H = client.height();
    const int left = w < W ? (W - w) / 2 : 0;
    const int top = h < H ? (H - h) / 2 : 0;
    return QRect(left, top, std::min(w, W), std::min(h, H));
}

QRect PictureBox::PictureRect() const {
    if (!path_set_ || picture_.isNull()) return {};
    return Placement(NaturalSize(picture_, logicalDpiX(), logicalDpiY()), size());
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect target = PictureRect();
    if (!target.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture_);
    }
}

}  // namespace varnly::controls
