#include "resources/Artwork.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace varnly::resources {
namespace {

// How many pixels of `image` are not fully transparent.
int PaintedPixels(const QImage& image) {
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) ++painted;
        }
    }
    return painted;
}

// Every icon draws a picture of its own at every size, and the pictures have
// the sizes the windows place them by. A sheet of them is saved for review.
TEST(Artwork, EveryPictureIsDrawnDistinctAndAtItsSize) {
    std::set<QByteArray> seen;
    QImage sheet(64 * static_cast<int>(std::size(kAllIconPictures)), 64,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int x = 0;
    for (IconPicture picture : kAllIconPictures) {
        for (int size : {16, 32, 64}) {
            const QImage icon = PaintIcon(picture, size);
            ASSERT_EQ(icon.size(), QSize(size, size));
            EXPECT_GT(PaintedPixels(icon), size * size / 8) << static_cast<int>(picture);
        }
        const QImage icon = PaintIcon(picture, 64);
        seen.insert(QByteArray(reinterpret_cast<const char*>(icon.constBits()),
                               icon.sizeInBytes()));
        painter.drawImage(x, 0, icon);
        x += 64;
    }
    EXPECT_EQ(seen.size(), std::size(kAllIconPictures));
    EXPECT_EQ(Icon(IconPicture::Help).availableSizes().size(), 5);

    EXPECT_EQ(PaintLogo().size(), kLogoSize);
    EXPECT_EQ(PaintLoginPicture().size(), kLoginPictureSize);
    const QString folder = QStringLiteral(VARNLY_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    sheet.save(folder + QStringLiteral("/toolbar_icons.png"));
    PaintLogo().save(folder + QStringLiteral("/logo.png"));
    PaintLoginPicture().save(folder + QStringLiteral("/login_picture.png"));
}

}  // namespace
}  // namespace varnly::resources
