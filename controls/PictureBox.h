#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace varnly::controls {

// A child control that shows one picture file on white. It only displays: it
// never writes the file. A picture smaller than the box is centred at its
// natural size; in a direction in which it is larger it is squeezed to the
// box, without keeping its proportions.
class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Remembers `path`, drops the picture held so far and loads the file.
    // Returns true when the file was read and decoded, and repaints. Returns
    // false, showing no message and leaving the box white, when the file is
    // missing, cannot be read, is locked against reading by another program
    // (an exclusive opener of the platform file layer, or any holder of a
    // write lock), or is not a picture Qt can decode.
    bool SetPicturePath(const QString& path);

    // The last path given; empty before the first SetPicturePath.
    const QString& PicturePath() const { return path_; }
    bool HasPicturePath() const { return path_set_; }
    bool IsLoaded() const { return !picture_.isNull(); }

    // The picture's natural size in pixels of a device of `dpiX` x `dpiY`:
    // its pixel size scaled by the device's resolution over the resolution the
    // file states. Empty for a null image.
    static QSize NaturalSize(const QImage& picture, int dpiX, int dpiY);

    // Where a picture of natural size `picture` is drawn in a client area of
    // size `client`: centred (integer division) in a direction in which it is
    // smaller, from 0 and as long as the client in a direction in which it is
    // not.
    static QRect Placement(QSize picture, QSize client);

    // The rectangle the current picture is drawn into; empty when there is no
    // picture.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString path_;
    bool path_set_ = false;
    QImage picture_;
};

}  // namespace varnly::controls
