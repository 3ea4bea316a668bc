#include "ui/gallery/XkNcsColour.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

TEST(NcsColour, NotationGivesHueSaturationAndValue)
{
    struct Case
    {
        const char* text;
        double hue;
        double saturation;
        double value;
    };
    const Case cases[] = {
        { "1080-R", 0, 0.80, 0.90 },
        { "0585-Y50R", 30, 0.85, 0.95 },
        { "3040-G", 120, 0.40, 0.70 },
        { "1565-g", 120, 0.65, 0.85 },
        { "2060-R", 0, 0.60, 0.80 },
        { "2060-Y50R", 30, 0.60, 0.80 },
        { "2060-R50B", 300, 0.60, 0.80 },
        { "2060-Y50R and more", 30, 0.60, 0.80 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QColor color = XkNcsColour(QString::fromLatin1(c.text));
        EXPECT_NEAR(color.hsvHueF() * 360, c.hue, 0.01);
        EXPECT_NEAR(color.hsvSaturationF(), c.saturation, 1e-4);
        EXPECT_NEAR(color.valueF(), c.value, 1e-4);
        EXPECT_EQ(color.alpha(), 255);
    }
    EXPECT_EQ(XkNcsColour("1565-g"), XkNcsColour("1565-G"));
}

TEST(NcsColour, UnknownLettersAndUnreadableTexts)
{
    // An unknown letter gives hue 0; without chromaticness a grey.
    const QColor grey = XkNcsColour("3000-X");
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_NEAR(grey.valueF(), 0.70, 1e-4);
    EXPECT_EQ(NcsCharToHue('x', true), 0);
    EXPECT_EQ(NcsCharToHue('R', true), 360);
    EXPECT_EQ(NcsCharToHue('r', false), 0);
    // Texts too short, or with the second letter beyond their end, give
    // black; a sign in a number is held to the scale.
    for (const char* text : { "", "1080", "1080-Y5", "1080-Y50" })
        EXPECT_EQ(XkNcsColour(QString::fromLatin1(text)), QColor(Qt::black)) << text;
    EXPECT_TRUE(XkNcsColour("-5-5-R").isValid());
}

TEST(ColourOrder, ComparesRedGreenBlueThenAlpha)
{
    EXPECT_TRUE(QColor(0, 0, 0, 100) < QColor(0, 0, 0, 200));
    EXPECT_FALSE(QColor(0, 0, 0, 200) < QColor(0, 0, 0, 100));
    EXPECT_TRUE(QColor(1, 255, 255) < QColor(2, 0, 0));
    EXPECT_TRUE(QColor(5, 1, 255) < QColor(5, 2, 0));
    QColor hsv;
    hsv.setHsvF(0, 1, 1);
    EXPECT_FALSE(hsv < QColor(Qt::red));
    EXPECT_FALSE(QColor(Qt::red) < hsv);
    std::vector<QColor> colors = { QColor(Qt::red), QColor(Qt::black), QColor(0, 0, 0, 0), QColor(Qt::blue) };
    std::sort(colors.begin(), colors.end(), [](const QColor& a, const QColor& b) { return a < b; });
    EXPECT_EQ(colors.front(), QColor(0, 0, 0, 0));
    EXPECT_EQ(colors.back(), QColor(Qt::red));
}
