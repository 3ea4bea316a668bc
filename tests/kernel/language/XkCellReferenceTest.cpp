// Cell references: the lexer's A1 and R1C1 readers, texts read on their own,
// the quick tests, normalising, moving and the text forms.
#include "kernel/language/XkCellReference.h"

#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <gtest/gtest.h>

namespace {

class CellReferenceFixture : public ::testing::Test
{
protected:
    CellReferenceFixture()
        : m_Locale(XkLocaleId(), QLocale::c(), QString())
        , m_Language(m_Locale, nullptr, false)
    { }

    // What the lexer presets before it tries a reference.
    static XkCellReference Preset()
    {
        XkCellReference reference;
        reference.Valid = true;
        reference.ReadAsA1 = true;
        reference.Unprefixed = true;
        return reference;
    }
    // Characters the lexer reads as a reference at the start of text (0: no
    // reference), R1C1 tried first.
    int Read(const QString& text, XkCellReference& reference) const
    {
        reference = Preset();
        const int r1c1
            = XkCellReference::ReadR1C1(text, 0, m_Language.RowLetter(), m_Language.ColumnLetter(), reference);
        if (r1c1 > 0)
            return r1c1;
        reference = Preset();
        return XkCellReference::ReadA1(text, 0, reference);
    }

    XkLocale m_Locale;
    XkLocaleInfo m_Language;
};

struct ReadCase
{
    const char* text;
    int length; // 0: not a reference
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

} // namespace

TEST_F(CellReferenceFixture, LexerReadsA1AndR1C1OrLeavesTheText)
{
    const ReadCase cases[] = {
        { "a1", 2, 0, 0, 0, 0 },
        { "$A$1", 4, 0, 0, 0, 0 },
        { "AB12", 4, 11, 27, 11, 27 },
        { "A_", 2, 65535, 0, 65535, 0 },
        { "_5", 2, 4, 255, 4, 255 },
        { "12", 0 },
        { "1:3", 3, 0, 0, 2, 0 },
        { "A1.x", 0 },
        { "AA1", 3, 0, 26, 0, 26 },
        { "IV1", 3, 0, 255, 0, 255 },
        { "IW1", 0 },
        { "A65536", 6, 65535, 0, 65535, 0 },
        { "A65537", 0 },
        { "A0", 0 },
        { "B3:A1", 5, 0, 0, 2, 1 },
        { "R1C1", 4, 0, 0, 0, 0 },
        { "R1C1:R3C3", 9, 0, 0, 2, 2 },
        { "R1", 2, 0, 17, 0, 17 }, // column R in A1 notation
        { "RC", 0 },
        { "R_C1", 4, 65535, 0, 65535, 0 },
        { "R[", 0 },
        { "R[99999999]C1", 0 },
        { "!", 0 },
        { "$", 0 },
        { "", 0 },
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        XkCellReference reference;
        const int length = Read(QString::fromUtf8(c.text), reference);
        EXPECT_EQ(length, c.length);
        if (c.length == 0 || length == 0)
            continue;
        EXPECT_TRUE(reference.Valid);
        EXPECT_EQ(reference.FirstRow, c.firstRow);
        EXPECT_EQ(reference.FirstColumn, c.firstColumn);
        EXPECT_EQ(reference.LastRow, c.lastRow);
        EXPECT_EQ(reference.LastColumn, c.lastColumn);
    }
}

TEST_F(CellReferenceFixture, R1C1OffsetsChooseTheSmallestBase)
{
    XkCellReference reference = Preset();
    EXPECT_EQ(XkCellReference::ReadR1C1(u"R1", 0, u'R', u'C', reference), 0);
    EXPECT_EQ(XkCellReference::ReadR1C1(u"R1:R3", 0, u'R', u'C', reference), 5);
    EXPECT_EQ(reference.LastRow, 2);
    EXPECT_EQ(reference.LastColumn, 255);

    ASSERT_EQ(Read(QStringLiteral("R[-3]C1"), reference), 7);
    EXPECT_EQ(reference.BaseRow, 3);
    EXPECT_EQ(reference.FirstRow, 0);
    EXPECT_FALSE(reference.FirstRowAbsolute);
    EXPECT_TRUE(reference.FirstColumnAbsolute);
    EXPECT_FALSE(reference.ReadAsA1);

    ASSERT_EQ(Read(QStringLiteral("R[2]C[-1]"), reference), 9);
    EXPECT_EQ(reference.BaseColumn, 1);
    EXPECT_EQ(reference.FirstRow, 2);
    EXPECT_EQ(reference.FirstColumn, 0);
    EXPECT_EQ(reference.AsTextR1C1(m_Language), QStringLiteral("R[2]C[-1]"));

    ASSERT_EQ(Read(QStringLiteral("R[]C[]"), reference), 6);
    EXPECT_EQ(reference.AsTextR1C1(m_Language), QStringLiteral("R[0]C[0]"));
}

TEST_F(CellReferenceFixture, NormalizeCarriesTheDollarFlagsWithTheirCorner)
{
    XkCellReference reference;
    ASSERT_EQ(Read(QStringLiteral("$B3:A$1"), reference), 7);
    EXPECT_EQ(reference.AsTextA1Range(), QStringLiteral("A$1:$B3"));
}

TEST_F(CellReferenceFixture, PrefixMarkIsKeptAndWritten)
{
    XkCellReference reference;
    ASSERT_EQ(Read(QStringLiteral("!A1"), reference), 3);
    EXPECT_FALSE(reference.Unprefixed);
    EXPECT_EQ(reference.AsTextA1(m_Language), QStringLiteral("!A1"));
}

TEST_F(CellReferenceFixture, TextFormsOfCellsAndSpans)
{
    XkCellReference reference;
    reference.FirstRow = reference.LastRow = 4;
    reference.FirstColumn = reference.LastColumn = 2;
    reference.FirstRowAbsolute = reference.LastRowAbsolute = true;
    reference.FirstColumnAbsolute = reference.LastColumnAbsolute = true;
    reference.Valid = true;
    EXPECT_EQ(reference.AsTextR1C1(m_Language), QStringLiteral("R5C3"));
    EXPECT_EQ(reference.AsTextA1(m_Language), QStringLiteral("$C$5"));
    reference.FirstRowAbsolute = reference.LastRowAbsolute = false;
    reference.FirstColumnAbsolute = reference.LastColumnAbsolute = false;
    EXPECT_EQ(reference.AsTextA1(m_Language), QStringLiteral("C5"));

    reference.BaseRow = 6;
    reference.BaseColumn = 1;
    EXPECT_EQ(reference.AsTextR1C1(m_Language), QStringLiteral("R[-2]C[1]"));
    reference.LastColumn = 4;
    EXPECT_EQ(reference.AsTextA1RowRange(), QStringLiteral("C:E"));
    EXPECT_EQ(reference.AsTextR1C1RowRange(m_Language), QStringLiteral("C[1]:C[3]"));
    EXPECT_EQ(reference.AsTextA1ColRange(), QStringLiteral("5:5"));

    EXPECT_EQ(XkCellReference::ColName(0), QStringLiteral("A"));
    EXPECT_EQ(XkCellReference::ColName(25), QStringLiteral("Z"));
    EXPECT_EQ(XkCellReference::ColName(26), QStringLiteral("AA"));
    EXPECT_EQ(XkCellReference::ColName(255), QStringLiteral("IV"));
}

TEST_F(CellReferenceFixture, OffsetMovesRelativePartsAndInvalidatesOutsideTheGrid)
{
    XkCellReference reference;
    ASSERT_GT(Read(QStringLiteral("$A$1:B2"), reference), 0);
    reference.Offset(1, 1);
    EXPECT_TRUE(reference.Valid);
    EXPECT_EQ(reference.AsTextA1(m_Language), QStringLiteral("$A$1:C3"));
    EXPECT_EQ(reference.BaseRow, 1);
    EXPECT_EQ(reference.BaseColumn, 1);

    ASSERT_GT(Read(QStringLiteral("A1"), reference), 0);
    reference.Offset(-1, 0);
    EXPECT_FALSE(reference.Valid);
    // An invalid reference does not move any more.
    const XkCellReference invalid = reference;
    reference.Offset(5, 5);
    EXPECT_EQ(reference, invalid);
}

TEST_F(CellReferenceFixture, TextReadOnItsOwnUsesItsBaseAndLastRow)
{
    const XkCellReference relative(10, 4, u"R[-2]C[1]", m_Language, XkCellRefMode::R1C1, true, 99, 9);
    EXPECT_TRUE(relative.Valid);
    EXPECT_EQ(relative.FirstRow, 8);
    EXPECT_EQ(relative.FirstColumn, 5);
    EXPECT_EQ(relative.BaseRow, 10);

    const XkCellReference wholeColumn(0, 0, u"B_", m_Language, XkCellRefMode::A1, true, 99, 9);
    EXPECT_TRUE(wholeColumn.Valid);
    EXPECT_TRUE(wholeColumn.FirstRowAll);
    EXPECT_EQ(wholeColumn.FirstRow, 99);

    EXPECT_FALSE(XkCellReference(0, 0, u"A1x", m_Language, XkCellRefMode::A1, true, 99, 9).Valid);
    EXPECT_FALSE(XkCellReference(1, 0, u"R[-2]C1", m_Language, XkCellRefMode::R1C1, true, 99, 9).Valid);
    EXPECT_FALSE(XkCellReference(0, 0, u"!A1", m_Language, XkCellRefMode::A1, true, 99, 9).Valid);
}

TEST_F(CellReferenceFixture, QuickTestsLookAtTheBeginningOnly)
{
    struct Case
    {
        const char* text;
        bool a1;
        bool r1c1;
    };
    const Case cases[] = {
        { "A1", true, false },
        { "a1b", true, false },
        { "$A$1", true, false },
        { "A", false, false },
        { "$", false, false },
        { "", false, false },
        { "A_", true, false },
        { "IW1", false, false },
        { "A65536", false, false },
        { "R1C1", true, true },
        { "R1C", true, false },
        { "R_C_", true, true },
        { "Revenue", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(XkCellReference::LooksLikeA1Reference(text, m_Language), c.a1);
        EXPECT_EQ(XkCellReference::LooksLikeR1C1Reference(text, m_Language), c.r1c1);
    }
}
