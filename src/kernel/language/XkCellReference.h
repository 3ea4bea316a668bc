// XkCellReference: a spreadsheet cell or range in A1 or R1C1 notation, with
// the base cell its relative parts are counted from.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

class XkLocaleInfo;

// The notation of a reference text.
enum class XkCellRefMode
{
    A1 = 0,
    R1C1 = 1,
};

// A plain value. Every coordinate is an absolute grid position (rows 0 to
// 65535, columns 0 to 255); a relative part is one that moves with the cell
// holding the reference (Offset). "_" in a text stands for a whole row or
// column.
class XkCellReference
{
public:
    static constexpr int c_MaxRow = 65535;
    static constexpr int c_MaxColumn = 255;

    XkCellReference() = default;
    // Reads a text on its own in the given notation, relative to the base
    // cell; "_" stands for lastRow or lastColumn. Valid only when the whole
    // text was read and every coordinate lies in the grid. A leading "!" is
    // not recognised here: the caller says whether the reference is
    // prefixed.
    XkCellReference(int baseRow, int baseColumn, QStringView text, const XkLocaleInfo& locale, XkCellRefMode mode,
        bool unprefixed, int lastRow, int lastColumn);

    // Reads a reference at position in the lexer's way (a leading "!", "_"
    // as the last row or column, bases chosen for R1C1 offsets) into
    // reference, whose fields the caller presets. Returns the number of
    // characters read, 0 when the text there is no reference (reference is
    // then unspecified).
    static int ReadA1(QStringView text, int position, XkCellReference& reference);
    static int ReadR1C1(
        QStringView text, int position, QChar rowLetter, QChar columnLetter, XkCellReference& reference);

    // Whether a text begins like a reference (names that do are quoted
    // when written).
    static bool LooksLikeA1Reference(QStringView text, const XkLocaleInfo& locale);
    static bool LooksLikeR1C1Reference(QStringView text, const XkLocaleInfo& locale);
    static bool LooksLikeReference(QStringView text, const XkLocaleInfo& locale);

    // Orders the corners; the absolute flags travel with their coordinate.
    void Normalize();
    // Moves the base cell and every relative coordinate; a coordinate that
    // leaves the grid makes the reference invalid.
    void Offset(int rowDelta, int columnDelta);
    // Valid := the corners are ordered (every stored coordinate lies in the
    // grid by its width).
    void ComputeValid();
    // Bijective base 26: 0 "A", 25 "Z", 26 "AA", 255 "IV".
    static QString ColName(int column);

    QString AsTextA1(const XkLocaleInfo& locale) const;
    QString AsTextR1C1(const XkLocaleInfo& locale) const;
    QString AsTextA1Cell() const;
    QString AsTextA1Range() const;
    // First and last column parts only.
    QString AsTextA1RowRange() const;
    // First and last row parts only.
    QString AsTextA1ColRange() const;
    QString AsTextR1C1Cell(const XkLocaleInfo& locale) const;
    QString AsTextR1C1Range(const XkLocaleInfo& locale) const;
    QString AsTextR1C1RowRange(const XkLocaleInfo& locale) const;
    QString AsTextR1C1ColRange(const XkLocaleInfo& locale) const;

    bool IsSingleCell() const { return FirstRow == LastRow && FirstColumn == LastColumn; }

    bool operator==(const XkCellReference& other) const = default;

    quint16 BaseRow = 0;
    quint8 BaseColumn = 0;
    quint16 FirstRow = 0;
    quint8 FirstColumn = 0;
    quint16 LastRow = 0;
    quint8 LastColumn = 0;
    bool FirstRowAbsolute = false;
    bool FirstColumnAbsolute = false;
    bool LastRowAbsolute = false;
    bool LastColumnAbsolute = false;
    bool FirstRowAll = false;
    bool FirstColumnAll = false;
    bool LastRowAll = false;
    bool LastColumnAll = false;
    bool Valid = false;
    bool ReadAsA1 = false;
    // False when the text began with "!".
    bool Unprefixed = true;

private:
    QString A1Column(bool first) const;
    QString A1Row(bool first) const;
    QString R1C1Row(bool first) const;
    QString R1C1Column(bool first) const;
    QString Prefix() const { return Unprefixed ? QString() : QStringLiteral("!"); }
};
