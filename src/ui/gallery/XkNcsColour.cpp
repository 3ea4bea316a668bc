// Colours in NCS notation, and a strict order of colours.
#include "ui/gallery/XkNcsColour.h"

namespace {

// Two characters as a decimal integer; 0 when they are not one.
int NcsNumber(const QString& text, int position)
{
    bool ok = false;
    const int number = text.mid(position, 2).toInt(&ok);
    return ok ? number : 0;
}

} // namespace

QColor XkNcsColour(const QString& text)
{
    // Seven or eight characters would put the second letter beyond the
    // text; only six and nine or more are notations.
    if (text.size() < 6 || text.size() == 7 || text.size() == 8)
        return QColor(Qt::black);
    const int blackness = NcsNumber(text, 0);
    const int chromaticness = NcsNumber(text, 2);
    const QChar firstHue = text.at(5);
    if (text.size() == 6)
        return XkNcsColour(blackness, chromaticness, firstHue, 0, firstHue);
    return XkNcsColour(blackness, chromaticness, firstHue, NcsNumber(text, 6), text.at(8));
}

QColor XkNcsColour(int blackness, int chromaticness, QChar firstHue, int share, QChar secondHue)
{
    const int firstDegrees = NcsCharToHue(firstHue, true);
    const int secondDegrees = NcsCharToHue(secondHue, false);
    // In hundredths of a degree.
    int hue = (firstDegrees * (100 - share) + secondDegrees * share) % 36000;
    if (hue < 0)
        hue += 36000;
    // Numbers outside 0 to 100 (a sign in the text) are held to the scale.
    const double saturation = qBound(0.0, chromaticness * 0.01, 1.0);
    const double value = qBound(0.0, (100 - blackness) * 0.01, 1.0);
    QColor color;
    color.setHsvF(float(hue / 36000.0), float(saturation), float(value), 1.0f);
    return color;
}

int NcsCharToHue(QChar letter, bool first)
{
    switch (letter.toLower().unicode()) {
    case 'y':
        return 60;
    case 'r':
        return first ? 360 : 0;
    case 'b':
        return 240;
    case 'g':
        return 120;
    default:
        return 0;
    }
}

bool operator<(const QColor& a, const QColor& b)
{
    if (a.redF() != b.redF())
        return a.redF() < b.redF();
    if (a.greenF() != b.greenF())
        return a.greenF() < b.greenF();
    if (a.blueF() != b.blueF())
        return a.blueF() < b.blueF();
    return a.alphaF() < b.alphaF();
}
