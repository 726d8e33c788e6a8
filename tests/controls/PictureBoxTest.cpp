/*
 * Follows a picture from its file to the pixels in the box. The two static calculations, natural
 * size from the resolution and placement in the client area, are checked with plain numbers; the
 * widget tests then load real files from a temporary folder and sample a grab of the box. Those
 * pictures are written at the box's own resolution, so one picture pixel is one box pixel and the
 * expected rectangles hold on any screen. A failed load keeps the path but leaves the box white,
 * so the tests look at path, load state and pixels separately.
 */
#include "controls/PictureBox.h"

#include "TempRoot.h"
#include "WidgetDriver.h"
#include "platform/File.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>

namespace varnly::controls {
namespace {

// Each axis is treated on its own: a side longer than the client area is cut to its length, a
// shorter one is centred. The proportions are therefore not kept, as 400x100 becoming 200x100
// shows.
TEST(PictureBox, PlacementCentresSmallerPicturesAndSqueezesLargerOnes) {
    struct Case {
        QSize picture;
        QSize client;
        QRect expected;
    };
    // The offset is half the space left over: (200 - 100) / 2 = 50 and (150 - 80) / 2 = 35. For
    // 101x81 the halves of 99 and 69 round down to 49 and 34, so the odd pixel falls on the right
    // and at the bottom.
    const Case cases[] = {
        {{100, 80}, {200, 150}, {50, 35, 100, 80}},    // unscaled, centred
        {{400, 100}, {200, 150}, {0, 25, 200, 100}},   // squeezed across, centred down
        {{50, 300}, {200, 150}, {75, 0, 50, 150}},     // squeezed down, centred across
        {{101, 81}, {200, 150}, {49, 34, 101, 81}},    // integer division
        {{200, 150}, {200, 150}, {0, 0, 200, 150}},    // exact fit
        {{800, 600}, {200, 150}, {0, 0, 200, 150}},    // larger both ways
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureBox::Placement(c.picture, c.client), c.expected)
            << c.picture.width() << "x" << c.picture.height();
    }
}

QImage Picture(int width, int height, int dpi, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    // QImage keeps its resolution as whole dots per metre. 96 dpi is 3779.5, stored as 3780, which
    // reads back as about 96.01 dpi; a size worked out from that and then truncated would be 99
    // instead of 100.
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

TEST(PictureBox, NaturalSizeFollowsThePicturesResolution) {
    EXPECT_EQ(PictureBox::NaturalSize(Picture(100, 80, 96, Qt::red), 96, 96), QSize(100, 80));
    // 200 pixels at 192 dpi cover the same length as 100 at 96 dpi. In the next case 72 pixels at
    // 72 dpi are one inch, hence 96.
    EXPECT_EQ(PictureBox::NaturalSize(Picture(200, 160, 192, Qt::red), 96, 96), QSize(100, 80));
    EXPECT_EQ(PictureBox::NaturalSize(Picture(72, 36, 72, Qt::red), 96, 96), QSize(96, 48));
    // A null image gives the default QSize, which is invalid (-1 x -1) and not 0 x 0.
    EXPECT_EQ(PictureBox::NaturalSize(QImage(), 96, 96), QSize());
}

class PictureBoxWidget : public ::testing::Test {
protected:
    PictureBoxWidget() {
        // The expected rectangles in the tests below are worked out for this 200x150 client area.
        box.resize(200, 150);
        box.show();
    }

    // Writes a picture file whose natural size on the box's screen is
    // width x height.
    QString WritePicture(const char* name, int width, int height, QColor color) {
        const QString path = QString::fromStdString(root.File(name));
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(Picture(width, height, box.logicalDpiX(), color).save(path, "PNG"));
        return path;
    }

    QImage Shot() { return box.grab().toImage(); }

    // Looks at every seventh pixel in both directions. That is close enough to catch the 100x80
    // pictures used here, but a mark under seven pixels wide could slip through.
    bool IsWhite() {
        const QImage shot = Shot();
        for (int y = 0; y < shot.height(); y += 7) {
            for (int x = 0; x < shot.width(); x += 7) {
                if (shot.pixelColor(x, y) != QColor(Qt::white)) return false;
            }
        }
        return true;
    }

    testing::TempRoot root;
    PictureBox box;
};

TEST_F(PictureBoxWidget, SmallPictureIsDrawnUnscaledInTheCentre) {
    EXPECT_TRUE(IsWhite());
    ASSERT_TRUE(box.SetPicturePath(WritePicture("small.png", 100, 80, Qt::red)));
    EXPECT_EQ(box.PictureRect(), QRect(50, 35, 100, 80));

    const QImage shot = Shot();
    // The picture covers x 50 to 149 and y 35 to 114. Two opposite corners must be red and the
    // pixels just outside them white, so a shift or a stretch by one pixel fails.
    EXPECT_EQ(shot.pixelColor(50, 35), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(149, 114), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(49, 35), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(50, 34), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(150, 114), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(149, 115), QColor(Qt::white));
    testing::SaveScreenshot(&box, "picture_box_small");
}

TEST_F(PictureBoxWidget, WidePictureIsSqueezedToTheBoxWidth) {
    // Left half blue, right half green, so the squeeze shows at the middle.
    QImage image = Picture(400, 100, box.logicalDpiX(), Qt::blue);
    // The temporary painter is destroyed at the end of this statement, so painting has ended
    // before the image is saved.
    QPainter(&image).fillRect(200, 0, 200, 100, Qt::green);
    const QString path = QString::fromStdString(root.File("wide.png"));
    ASSERT_TRUE(image.save(path, "PNG"));

    ASSERT_TRUE(box.SetPicturePath(path));
    EXPECT_EQ(box.PictureRect(), QRect(0, 25, 200, 100));
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(0, 25), QColor(Qt::blue));
    // Halving the width moves the colour edge from 200 to 100. Sampling at 95 and 105 keeps clear
    // of pixels that scaling may blend; 124 is the last row, 25 + 100 - 1.
    EXPECT_EQ(shot.pixelColor(95, 124), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(105, 25), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(199, 124), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(0, 24), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(199, 125), QColor(Qt::white));
    testing::SaveScreenshot(&box, "picture_box_wide");
}

TEST_F(PictureBoxWidget, MissingOrUndecodableFileLeavesTheBoxWhiteUntilAGoodOne) {
    EXPECT_FALSE(box.HasPicturePath());
    const QString missing = QString::fromStdString(root.File("missing.jpg"));
    EXPECT_FALSE(box.SetPicturePath(missing));
    // The path is kept although loading failed: HasPicturePath tells that a path was set, IsLoaded
    // that a picture came of it.
    EXPECT_TRUE(box.HasPicturePath());
    EXPECT_EQ(box.PicturePath(), missing);
    EXPECT_FALSE(box.IsLoaded());
    EXPECT_TRUE(IsWhite());

    const QString garbage = QString::fromStdString(root.File("garbage.jpg"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a picture");
    // Closing writes the bytes out and lets go of the file, so its content is the one reason left
    // for the load to fail.
    file.close();
    EXPECT_FALSE(box.SetPicturePath(garbage));
    EXPECT_TRUE(IsWhite());

    EXPECT_TRUE(box.SetPicturePath(WritePicture("good.png", 100, 80, Qt::red)));
    EXPECT_TRUE(box.IsLoaded());
    EXPECT_FALSE(IsWhite());

    // A failed load drops the picture shown before.
    EXPECT_FALSE(box.SetPicturePath(missing));
    EXPECT_TRUE(IsWhite());
}

TEST_F(PictureBoxWidget, FileHeldForWritingByAnotherOpenerIsNotShown) {
    const QString path = WritePicture("held.png", 100, 80, Qt::red);
    {
        // The file itself is a good picture; the open writer alone makes the load fail. The block
        // ends the writer's life before the next try.
        auto writer = platform::File::Open(path.toStdString(), platform::File::Access::Exclusive);
        ASSERT_TRUE(writer.has_value());
        EXPECT_FALSE(box.SetPicturePath(path));
        EXPECT_TRUE(IsWhite());
    }
    // Setting the same path again has to read the file again; skipping an unchanged path would
    // leave the box empty.
    EXPECT_TRUE(box.SetPicturePath(path));
}

}  // namespace
}  // namespace varnly::controls
