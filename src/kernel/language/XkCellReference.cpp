// XkCellReference: reading the A1 and R1C1 notations, moving references and
// writing them back.
#include "kernel/language/XkCellReference.h"

#include "kernel/units/XkLocaleInfo.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

namespace {

// One reading of a reference text. The lexer's reading differs from a
// text read on its own in three ways: a leading "!" clears Unprefixed, "_"
// stands for the grid's last row or column, and the base cell of R1C1
// offsets is chosen so that every offset lands inside the grid.
struct Reader
{
    QStringView text;
    int index = 0;
    bool lexer = true;
    int allRow = XkCellReference::c_MaxRow;
    int allColumn = XkCellReference::c_MaxColumn;
    int baseRow = 0;
    int baseColumn = 0;

    // U+0000 past the end ends every construct.
    QChar Peek() const { return index < text.size() ? text[index] : QChar(); }
    bool PeekDigit() const { return Peek() >= u'0' && Peek() <= u'9'; }
    int Digit() const { return Peek().unicode() - u'0'; }
};

// Column letters at the reader in bijective base 26: the 1-based column
// number, 0 when no letter stands there, -1 for a letter beyond "Z" or a
// column beyond the grid.
int ReadColumnLetters(Reader& reader)
{
    int number = 0;
    while (reader.Peek().isLetter()) {
        const QChar upper = reader.Peek().toUpper();
        if (upper < u'A' || upper > u'Z')
            return -1;
        number = number * 26 + (upper.unicode() - u'A' + 1);
        if (number > XkCellReference::c_MaxColumn + 1)
            return -1;
        ++reader.index;
    }
    return number;
}

// A 1-based row number at the reader; -1 when there is none or it lies
// outside the grid.
int ReadRowNumber(Reader& reader)
{
    if (!reader.PeekDigit())
        return -1;
    int number = 0;
    while (reader.PeekDigit()) {
        number = number * 10 + reader.Digit();
        if (number > XkCellReference::c_MaxRow + 1)
            return -1;
        ++reader.index;
    }
    return number == 0 ? -1 : number;
}

// One coordinate as read: a grid position, an offset from the base, or "_".
struct Coordinate
{
    int value = 0;
    bool bracketed = false;
    bool all = false;
};

bool ReadA1Column(Reader& reader, Coordinate& column, bool& dollarSpent, bool required)
{
    if (reader.Peek() == u'_') {
        ++reader.index;
        column = { reader.allColumn, false, true };
        return true;
    }
    const bool dollar = reader.Peek() == u'$';
    if (dollar)
        ++reader.index;
    const int number = ReadColumnLetters(reader);
    if (number < 0 || (number == 0 && required))
        return false;
    if (number == 0) {
        // No column part; a "$" read here is spent and the row part gets no
        // "$" of its own.
        dollarSpent = dollar;
        column.value = -1;
        return true;
    }
    column = { number - 1, !dollar, false };
    return true;
}

bool ReadA1Row(Reader& reader, Coordinate& row, bool dollarSpent)
{
    if (reader.Peek() == u'_') {
        ++reader.index;
        row = { reader.allRow, false, true };
        return true;
    }
    bool dollar = false;
    if (!dollarSpent && reader.Peek() == u'$') {
        dollar = true;
        ++reader.index;
    }
    const int number = ReadRowNumber(reader);
    if (number < 0)
        return false;
    row = { number - 1, !dollar, false };
    return true;
}

bool InGrid(const Coordinate& row, const Coordinate& column)
{
    return row.value >= 0 && row.value <= XkCellReference::c_MaxRow && column.value >= 0
        && column.value <= XkCellReference::c_MaxColumn;
}

void Store(XkCellReference& reference, const Coordinate& firstRow, const Coordinate& firstColumn,
    const Coordinate& lastRow, const Coordinate& lastColumn)
{
    reference.FirstRow = quint16(firstRow.value);
    reference.FirstRowAbsolute = !firstRow.bracketed;
    reference.FirstRowAll = firstRow.all;
    reference.LastRow = quint16(lastRow.value);
    reference.LastRowAbsolute = !lastRow.bracketed;
    reference.LastRowAll = lastRow.all;
    reference.FirstColumn = quint8(firstColumn.value);
    reference.FirstColumnAbsolute = !firstColumn.bracketed;
    reference.FirstColumnAll = firstColumn.all;
    reference.LastColumn = quint8(lastColumn.value);
    reference.LastColumnAbsolute = !lastColumn.bracketed;
    reference.LastColumnAll = lastColumn.all;
}

// In A1 a relative part is one without "$"; Coordinate::bracketed stands for
// "relative" in both notations.
bool ReadA1Text(Reader& reader, XkCellReference& reference)
{
    if (reader.lexer && reader.Peek() == u'!') {
        reference.Unprefixed = false;
        ++reader.index;
    }
    // Without a column part the columns keep what the caller preset.
    const Coordinate presetFirstColumn { reference.FirstColumn, !reference.FirstColumnAbsolute,
        reference.FirstColumnAll };
    const Coordinate presetLastColumn { reference.LastColumn, !reference.LastColumnAbsolute, reference.LastColumnAll };
    Coordinate firstColumn;
    Coordinate firstRow;
    bool dollarSpent = false;
    if (!ReadA1Column(reader, firstColumn, dollarSpent, false))
        return false;
    const bool hasColumn = firstColumn.value >= 0;
    if (!ReadA1Row(reader, firstRow, dollarSpent))
        return false;
    if (reader.Peek() == u'.')
        return false;
    Coordinate lastColumn = firstColumn;
    Coordinate lastRow = firstRow;
    if (reader.Peek() == u':') {
        ++reader.index;
        bool unused = false;
        if (hasColumn && !ReadA1Column(reader, lastColumn, unused, true))
            return false;
        if (!ReadA1Row(reader, lastRow, false))
            return false;
    } else if (!hasColumn) {
        return false; // a bare number stays a number
    }
    if (!hasColumn) {
        firstColumn = presetFirstColumn;
        lastColumn = presetLastColumn;
    }
    if (!InGrid(firstRow, firstColumn) || !InGrid(lastRow, lastColumn))
        return false;
    Store(reference, firstRow, firstColumn, lastRow, lastColumn);
    reference.Normalize();
    reference.Valid = true;
    reference.ReadAsA1 = true;
    return true;
}

// One R1C1 coordinate after its letter, at most maximum.
bool ReadR1C1Arg(Reader& reader, int maximum, Coordinate& coordinate)
{
    if (reader.Peek() == u'_') {
        ++reader.index;
        coordinate = { maximum, false, false };
        return true;
    }
    if (reader.Peek() == u'[') {
        ++reader.index;
        int sign = 1;
        if (reader.Peek() == u'+' || reader.Peek() == u'-') {
            sign = reader.Peek() == u'-' ? -1 : 1;
            ++reader.index;
        }
        int number = 0;
        while (reader.PeekDigit()) {
            number = number * 10 + reader.Digit();
            if (number > maximum)
                return false;
            ++reader.index;
        }
        if (reader.Peek() != u']')
            return false;
        ++reader.index;
        coordinate = { sign * number, true, false };
        return true;
    }
    if (!reader.PeekDigit())
        return false;
    int number = 0;
    while (reader.PeekDigit()) {
        number = number * 10 + reader.Digit();
        if (number > maximum + 1)
            return false;
        ++reader.index;
    }
    if (number < 1)
        return false;
    coordinate = { number - 1, false, false };
    return true;
}

bool IsLetter(QChar c, QChar letter)
{
    return c.toUpper() == letter.toUpper();
}

// Places relative offsets: the lexer chooses the smallest base that keeps
// them in the grid, a text read on its own uses its given base.
bool PlaceOffsets(Coordinate& first, Coordinate& last, int maximum, bool lexer, int& base)
{
    if (lexer) {
        base = 0;
        if (first.bracketed)
            base = std::max(base, -first.value);
        if (last.bracketed)
            base = std::max(base, -last.value);
        if (first.bracketed && last.bracketed && std::abs(last.value - first.value) > maximum)
            return false;
    }
    if (first.bracketed)
        first.value += base;
    if (last.bracketed)
        last.value += base;
    return true;
}

bool ReadR1C1Text(Reader& reader, QChar rowLetter, QChar columnLetter, XkCellReference& reference)
{
    if (reader.lexer && reader.Peek() == u'!') {
        reference.Unprefixed = false;
        ++reader.index;
    }
    const int maxRow = reader.lexer ? XkCellReference::c_MaxRow : reader.allRow;
    const int maxColumn = reader.lexer ? XkCellReference::c_MaxColumn : reader.allColumn;
    Coordinate firstRow { 0, false, false };
    Coordinate firstColumn { 0, false, false };
    Coordinate lastRow { XkCellReference::c_MaxRow, false, false };
    Coordinate lastColumn { XkCellReference::c_MaxColumn, false, false };
    // A text read on its own takes "_" as its given last row or column,
    // flagged as a whole row or column.
    auto readArg = [&](int maximum, int allValue, Coordinate& coordinate) {
        const bool all = reader.Peek() == u'_';
        if (!ReadR1C1Arg(reader, maximum, coordinate))
            return false;
        if (all && !reader.lexer)
            coordinate = { allValue, false, true };
        return true;
    };
    const bool hasRow = IsLetter(reader.Peek(), rowLetter);
    if (hasRow) {
        ++reader.index;
        if (!readArg(XkCellReference::c_MaxRow, maxRow, firstRow))
            return false;
        lastRow = firstRow;
    }
    const bool hasColumn = IsLetter(reader.Peek(), columnLetter);
    if (hasColumn) {
        ++reader.index;
        if (!readArg(XkCellReference::c_MaxColumn, maxColumn, firstColumn))
            return false;
        lastColumn = firstColumn;
    }
    if (!hasRow && !hasColumn)
        return false;
    if (reader.Peek() == u'.')
        return false;
    if (reader.Peek() == u':') {
        ++reader.index;
        if (hasRow) {
            if (!IsLetter(reader.Peek(), rowLetter))
                return false;
            ++reader.index;
            if (!readArg(XkCellReference::c_MaxRow, maxRow, lastRow))
                return false;
        }
        if (hasColumn) {
            if (!IsLetter(reader.Peek(), columnLetter))
                return false;
            ++reader.index;
            if (!readArg(XkCellReference::c_MaxColumn, maxColumn, lastColumn))
                return false;
        }
    } else if (!hasRow || !hasColumn) {
        return false;
    }
    int baseRow = reader.baseRow;
    int baseColumn = reader.baseColumn;
    if (!PlaceOffsets(firstRow, lastRow, XkCellReference::c_MaxRow, reader.lexer, baseRow)
        || !PlaceOffsets(firstColumn, lastColumn, XkCellReference::c_MaxColumn, reader.lexer, baseColumn))
        return false;
    if (!InGrid(firstRow, firstColumn) || !InGrid(lastRow, lastColumn))
        return false;
    Store(reference, firstRow, firstColumn, lastRow, lastColumn);
    reference.BaseRow = quint16(baseRow);
    reference.BaseColumn = quint8(baseColumn);
    reference.Normalize();
    reference.Valid = true;
    reference.ReadAsA1 = false;
    return true;
}

} // namespace

XkCellReference::XkCellReference(int baseRow, int baseColumn, QStringView text, const XkLocaleInfo& locale,
    XkCellRefMode mode, bool unprefixed, int lastRow, int lastColumn)
    : BaseRow(quint16(baseRow))
    , BaseColumn(quint8(baseColumn))
    , Unprefixed(unprefixed)
{
    Reader reader { text, 0, false, lastRow, lastColumn, baseRow, baseColumn };
    XkCellReference read = *this;
    bool ok = false;
    if (mode == XkCellRefMode::A1)
        ok = ReadA1Text(reader, read);
    else if (mode == XkCellRefMode::R1C1)
        ok = ReadR1C1Text(reader, locale.RowLetter(), locale.ColumnLetter(), read);
    if (!ok)
        return;
    *this = read;
    BaseRow = quint16(baseRow);
    BaseColumn = quint8(baseColumn);
    Valid = reader.index == text.size() && baseRow >= 0 && baseRow <= c_MaxRow && baseColumn >= 0
        && baseColumn <= c_MaxColumn;
}

int XkCellReference::ReadA1(QStringView text, int position, XkCellReference& reference)
{
    Reader reader { text, position };
    return ReadA1Text(reader, reference) ? reader.index - position : 0;
}

int XkCellReference::ReadR1C1(
    QStringView text, int position, QChar rowLetter, QChar columnLetter, XkCellReference& reference)
{
    Reader reader { text, position };
    return ReadR1C1Text(reader, rowLetter, columnLetter, reference) ? reader.index - position : 0;
}

bool XkCellReference::LooksLikeA1Reference(QStringView text, const XkLocaleInfo&)
{
    const int length = int(text.size());
    int index = 0;
    if (length == 0)
        return false;
    if (text[0] == u'$') {
        if (length == 1)
            return false;
        index = 1;
    }
    if (text[index] == u'_')
        return index < length - 1;
    int column = 0;
    while (index < length && text[index].toLower() >= u'a' && text[index].toLower() <= u'z') {
        if (index == length - 1)
            return false;
        column = column * 26 + (text[index].toLower().unicode() - u'a' + 1);
        if (column > c_MaxColumn + 1)
            return false;
        ++index;
    }
    if (column == 0)
        return false;
    if (text[index] == u'$') {
        if (index == length - 1)
            return false;
        ++index;
    }
    if (text[index] == u'_')
        return true;
    if (text[index] < u'0' || text[index] > u'9')
        return false;
    int row = 0;
    while (index < length && text[index] >= u'0' && text[index] <= u'9') {
        row = row * 10 + (text[index].unicode() - u'0');
        if (row > c_MaxRow)
            return false;
        ++index;
    }
    return true;
}

bool XkCellReference::LooksLikeR1C1Reference(QStringView text, const XkLocaleInfo& locale)
{
    const int length = int(text.size());
    if (length < 2 || text[0].toUpper() != locale.RowLetter())
        return false;
    int index = 1;
    if (text[index] == u'_') {
        ++index;
    } else {
        int row = 0;
        const int start = index;
        while (index < length && text[index] >= u'0' && text[index] <= u'9') {
            row = row * 10 + (text[index].unicode() - u'0');
            if (row > c_MaxRow)
                return false;
            ++index;
        }
        if (index == start || row < 1 || index == length)
            return false;
    }
    if (index >= length - 1 || text[index] != locale.ColumnLetter())
        return false;
    ++index;
    if (text[index] == u'_')
        return true;
    int column = 0;
    const int start = index;
    while (index < length && text[index] >= u'0' && text[index] <= u'9') {
        column = column * 10 + (text[index].unicode() - u'0');
        if (column > c_MaxColumn)
            return false;
        ++index;
    }
    return index > start && column >= 1;
}

bool XkCellReference::LooksLikeReference(QStringView text, const XkLocaleInfo& locale)
{
    return LooksLikeR1C1Reference(text, locale) || LooksLikeA1Reference(text, locale);
}

void XkCellReference::Normalize()
{
    if (LastRow < FirstRow) {
        std::swap(FirstRow, LastRow);
        std::swap(FirstRowAbsolute, LastRowAbsolute);
    }
    if (LastColumn < FirstColumn) {
        std::swap(FirstColumn, LastColumn);
        std::swap(FirstColumnAbsolute, LastColumnAbsolute);
    }
}

void XkCellReference::Offset(int rowDelta, int columnDelta)
{
    if (!Valid)
        return;
    bool inGrid = true;
    // Stored truncated to the field's width even when it left the grid.
    auto move = [&inGrid](auto& field, bool absolute, int delta, int maximum) {
        if (absolute)
            return;
        const int moved = int(field) + delta;
        if (moved < 0 || moved > maximum)
            inGrid = false;
        field = static_cast<std::remove_reference_t<decltype(field)>>(moved);
    };
    BaseRow = quint16(BaseRow + rowDelta);
    BaseColumn = quint8(BaseColumn + columnDelta);
    move(FirstRow, FirstRowAbsolute, rowDelta, c_MaxRow);
    move(LastRow, LastRowAbsolute, rowDelta, c_MaxRow);
    move(FirstColumn, FirstColumnAbsolute, columnDelta, c_MaxColumn);
    move(LastColumn, LastColumnAbsolute, columnDelta, c_MaxColumn);
    if (!inGrid)
        Valid = false;
}

void XkCellReference::ComputeValid()
{
    Valid = FirstRow <= LastRow && FirstColumn <= LastColumn;
}

QString XkCellReference::ColName(int column)
{
    QString name;
    int k = column + 1;
    for (;;) {
        name.prepend(QChar(u'A' + (k - 1) % 26));
        if (k <= 26)
            break;
        k = (k - 1) / 26;
    }
    return name;
}

QString XkCellReference::A1Column(bool first) const
{
    if (first ? FirstColumnAll : LastColumnAll)
        return QStringLiteral("_");
    const QString dollar = (first ? FirstColumnAbsolute : LastColumnAbsolute) ? QStringLiteral("$") : QString();
    return dollar + ColName(first ? FirstColumn : LastColumn);
}

QString XkCellReference::A1Row(bool first) const
{
    if (first ? FirstRowAll : LastRowAll)
        return QStringLiteral("_");
    const QString dollar = (first ? FirstRowAbsolute : LastRowAbsolute) ? QStringLiteral("$") : QString();
    return dollar + QString::number((first ? FirstRow : LastRow) + 1);
}

QString XkCellReference::R1C1Row(bool first) const
{
    if (first ? FirstRowAll : LastRowAll)
        return QStringLiteral("_");
    const int row = first ? FirstRow : LastRow;
    if (first ? FirstRowAbsolute : LastRowAbsolute)
        return QString::number(row + 1);
    return QLatin1Char('[') + QString::number(row - int(BaseRow)) + QLatin1Char(']');
}

QString XkCellReference::R1C1Column(bool first) const
{
    if (first ? FirstColumnAll : LastColumnAll)
        return QStringLiteral("_");
    const int column = first ? FirstColumn : LastColumn;
    if (first ? FirstColumnAbsolute : LastColumnAbsolute)
        return QString::number(column + 1);
    return QLatin1Char('[') + QString::number(column - int(BaseColumn)) + QLatin1Char(']');
}

QString XkCellReference::AsTextA1(const XkLocaleInfo&) const
{
    return IsSingleCell() ? AsTextA1Cell() : AsTextA1Range();
}

QString XkCellReference::AsTextR1C1(const XkLocaleInfo& locale) const
{
    return IsSingleCell() ? AsTextR1C1Cell(locale) : AsTextR1C1Range(locale);
}

QString XkCellReference::AsTextA1Cell() const
{
    return Prefix() + A1Column(true) + A1Row(true);
}

QString XkCellReference::AsTextA1Range() const
{
    return Prefix() + A1Column(true) + A1Row(true) + QLatin1Char(':') + A1Column(false) + A1Row(false);
}

QString XkCellReference::AsTextA1RowRange() const
{
    return Prefix() + A1Column(true) + QLatin1Char(':') + A1Column(false);
}

QString XkCellReference::AsTextA1ColRange() const
{
    return Prefix() + A1Row(true) + QLatin1Char(':') + A1Row(false);
}

QString XkCellReference::AsTextR1C1Cell(const XkLocaleInfo& locale) const
{
    return Prefix() + locale.RowLetter() + R1C1Row(true) + locale.ColumnLetter() + R1C1Column(true);
}

QString XkCellReference::AsTextR1C1Range(const XkLocaleInfo& locale) const
{
    return Prefix() + locale.RowLetter() + R1C1Row(true) + locale.ColumnLetter() + R1C1Column(true) + QLatin1Char(':')
        + locale.RowLetter() + R1C1Row(false) + locale.ColumnLetter() + R1C1Column(false);
}

QString XkCellReference::AsTextR1C1RowRange(const XkLocaleInfo& locale) const
{
    return Prefix() + locale.ColumnLetter() + R1C1Column(true) + QLatin1Char(':') + locale.ColumnLetter()
        + R1C1Column(false);
}

QString XkCellReference::AsTextR1C1ColRange(const XkLocaleInfo& locale) const
{
    return Prefix() + locale.RowLetter() + R1C1Row(true) + QLatin1Char(':') + locale.RowLetter() + R1C1Row(false);
}
