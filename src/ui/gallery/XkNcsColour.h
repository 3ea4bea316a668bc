// Colours in the notation of the Natural Colour System ("2060-Y50R":
// blackness, chromaticness, hue), and a strict order of colours.
#pragma once

#include <QChar>
#include <QColor>
#include <QString>

// Reads the text by position: blackness at 0-1, chromaticness at 2-3, the
// first hue letter at 5, and, in a text of nine or more characters, the
// share of the second hue at 6-7 and the second letter at 8. A text of six
// characters names a pure hue. Shorter texts, and texts of seven or eight
// characters, give black.
QColor XkNcsColour(const QString& text);
QColor XkNcsColour(int blackness, int chromaticness, QChar firstHue, int share, QChar secondHue);

// The hue of a letter (Y, R, B, G in either case) in degrees; red is 360 as
// the first letter and 0 as the second; other letters give 0.
int NcsCharToHue(QChar letter, bool first);

// Red, then green, blue and alpha compared as reals: colours whose four
// components are equal are equivalent whatever model they were set in.
bool operator<(const QColor& a, const QColor& b);
