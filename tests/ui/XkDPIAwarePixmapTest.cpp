#include "ui/XkDPIAwarePixmap.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {
// An image reports the resolution stored in it: 5670 dots per metre is 144
// dots per inch.
QImage DeviceAt144Dpi()
{
    QImage device(4, 4, QImage::Format_ARGB32);
    device.setDotsPerMeterX(5670);
    device.setDotsPerMeterY(5670);
    return device;
}

void ExpectResolution(const QPaintDevice& device, int dotsPerInch)
{
    EXPECT_EQ(device.logicalDpiX(), dotsPerInch);
    EXPECT_EQ(device.logicalDpiY(), dotsPerInch);
    EXPECT_EQ(device.physicalDpiX(), dotsPerInch);
    EXPECT_EQ(device.physicalDpiY(), dotsPerInch);
}
} // namespace

TEST(XkDPIAwarePixmap, ReportsTheReferenceDevicesResolutionAndItsOwnSize)
{
    const QImage reference = DeviceAt144Dpi();
    const XkDPIAwarePixmap pixmap(30, 20, &reference, -1);
    ExpectResolution(pixmap, 144);
    EXPECT_EQ(pixmap.width(), 30);
    EXPECT_EQ(pixmap.height(), 20);
    EXPECT_EQ(pixmap.depth(), QPixmap(30, 20).depth());

    XkDPIAwareImage image(30, 20, QImage::Format_ARGB32, &reference, 96);
    ExpectResolution(image, 144);
    EXPECT_EQ(image.width(), 30);
}

TEST(XkDPIAwarePixmap, FixedResolutionAppliesOnlyWhenPositive)
{
    const QPixmap plain(30, 20);
    for (int fixed : { 0, -1 }) {
        const XkDPIAwarePixmap pixmap(30, 20, nullptr, fixed);
        EXPECT_EQ(pixmap.logicalDpiX(), plain.logicalDpiX());
        EXPECT_EQ(pixmap.physicalDpiY(), plain.physicalDpiY());
        EXPECT_EQ(pixmap.widthMM(), plain.widthMM());
    }
    const XkDPIAwarePixmap pixmap(30, 20, nullptr, 96);
    ExpectResolution(pixmap, 96);
    EXPECT_EQ(pixmap.width(), 30);
    EXPECT_EQ(pixmap.widthMM(), plain.widthMM()) << "other metrics are the pixmap's own";

    XkDPIAwareImage image(30, 20, QImage::Format_ARGB32, nullptr, 200);
    ExpectResolution(image, 200);
}

TEST(RemoveScheme, GivesThePathWithoutOneLeadingSlash)
{
    EXPECT_EQ(RemoveScheme(QUrl(QStringLiteral("zarn:/Logo"))), QStringLiteral("Logo"));
    EXPECT_EQ(RemoveScheme(QUrl(QStringLiteral("zarn:Logo"))), QStringLiteral("Logo"));
    QUrl doubleSlash;
    doubleSlash.setScheme(QStringLiteral("zarn"));
    doubleSlash.setPath(QStringLiteral("//Logo"));
    EXPECT_EQ(RemoveScheme(doubleSlash), QStringLiteral("/Logo"));
}
