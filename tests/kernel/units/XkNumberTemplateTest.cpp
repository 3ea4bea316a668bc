// Tests of XkNumberTemplate: presets, completion, ordering and the stream form.
#include "kernel/units/XkNumberTemplate.h"

#include <QBuffer>
#include <QDataStream>
#include <gtest/gtest.h>

namespace {

QByteArray StreamBytes(const XkNumberTemplate& numberTemplate)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << numberTemplate;
    return bytes;
}

XkNumberTemplate FromBytes(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_8);
    XkNumberTemplate read;
    stream >> read;
    return read;
}

} // namespace

TEST(XkNumberTemplate, PresetsHaveTheirCountsAndFlagWords)
{
    const XkNumberTemplate& standard = XkNumberTemplate::Standard();
    EXPECT_EQ(standard.Flags(), 0xCE2550C6u);
    EXPECT_EQ(standard.MinDecimals(), 2);
    EXPECT_EQ(standard.MinDecimalsCurrency(), 2);
    EXPECT_EQ(standard.MinDecimalsTime(), 2);
    EXPECT_EQ(standard.MinSignificance(), 1);
    EXPECT_FALSE(standard.UseCustomFormat());
    EXPECT_TRUE(standard.UseSpecialFormat());
    EXPECT_EQ(standard.SignFormat(), XkNumberTemplate::SignBefore);

    const XkNumberTemplate& parseable = XkNumberTemplate::Parseable();
    EXPECT_EQ(parseable.Flags(), 0xCE355041u);
    EXPECT_EQ(parseable.MinDecimals(), 0);
    EXPECT_EQ(parseable.MinDecimalsCurrency(), 0);
    EXPECT_EQ(parseable.MinDecimalsTime(), 0);
    EXPECT_EQ(parseable.MinSignificance(), 17);
    EXPECT_TRUE(parseable.UseCustomFormat());
    EXPECT_FALSE(parseable.UseSpecialFormat());
    EXPECT_TRUE(parseable.ForceClock24());

    EXPECT_EQ(XkNumberTemplate(), standard);
    EXPECT_EQ(XkNumberTemplate(true), parseable);
}

TEST(XkNumberTemplate, DisplayConstructorSetsCustomGroupingAndNativeDigitsWithoutLeadingZero)
{
    const XkNumberTemplate display(false);
    XkNumberTemplate expected = XkNumberTemplate::Standard();
    expected.SetUseCustomFormat(true);
    expected.SetDigitGroupingIntegers(true);
    expected.SetUseNativeDigits(true);
    expected.SetLeadingZero(false);
    EXPECT_EQ(display, expected);
}

TEST(XkNumberTemplate, FieldsOccupyTheirBits)
{
    XkNumberTemplate t;
    t.SetFlags(0);
    t.SetDateInclude(XkNumberTemplate::DateAndTime);
    EXPECT_EQ(t.Flags(), 3u << 22);
    t.SetRealFormat(XkNumberTemplate::Exponential);
    t.SetIncludeMinute(true);
    EXPECT_EQ(t.Flags(), (3u << 22) | (2u << 4) | (1u << 31));
    t.SetDateInclude(XkNumberTemplate::Date);
    EXPECT_EQ(t.DateInclude(), XkNumberTemplate::Date);
}

TEST(XkNumberTemplate, CompletionReplacesAllButUseSpecialFormatUnlessCustom)
{
    XkNumberTemplate language(false);
    language.SetMinDecimals(5);
    language.SetUseSpecialFormat(true);

    XkNumberTemplate plain;
    plain.SetUseSpecialFormat(false);
    plain.SetMinSignificance(9);
    plain.Complete(language);
    XkNumberTemplate expected = language;
    expected.SetUseSpecialFormat(false);
    EXPECT_EQ(plain, expected);

    XkNumberTemplate custom;
    custom.SetUseCustomFormat(true);
    const XkNumberTemplate before = custom;
    custom.Complete(language);
    EXPECT_EQ(custom, before);
}

TEST(XkNumberTemplate, MakeParseableKeepsCountsAndDateFields)
{
    XkNumberTemplate t(false);
    t.SetMinDecimals(4);
    t.SetUseLongName(true);
    t.SetUsePlus(true);
    t.SetSignSpace(true);
    t.SetSignFormat(XkNumberTemplate::SignParenthesis);
    t.SetCurrencyFirst(true);
    t.SetMonthAsNumber(true);
    t.MakeParseable();
    EXPECT_EQ(t.MinDecimals(), 4);
    EXPECT_TRUE(t.UseCustomFormat());
    EXPECT_TRUE(t.UseLongName());
    EXPECT_TRUE(t.MonthAsNumber());
    EXPECT_TRUE(t.LeadingZero());
    EXPECT_FALSE(t.UsePlus());
    EXPECT_FALSE(t.SignSpace());
    EXPECT_FALSE(t.CurrencyFirst());
    EXPECT_FALSE(t.DigitGroupingIntegers());
    EXPECT_FALSE(t.UseNativeDigits());
    EXPECT_FALSE(t.UseSpecialFormat());
    EXPECT_EQ(t.SignFormat(), XkNumberTemplate::SignBefore);
    EXPECT_EQ(t.SignFormatCurrency(), XkNumberTemplate::SignBefore);
}

TEST(XkNumberTemplate, EqualityAndOrderingSeeEveryField)
{
    XkNumberTemplate a;
    XkNumberTemplate b;
    b.SetMinDecimals(3);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a < b) != (b < a));

    XkNumberTemplate exponential;
    exponential.SetRealFormat(XkNumberTemplate::Exponential);
    exponential.SetLeadingZero(false);
    XkNumberTemplate automatic;
    automatic.SetRealFormat(XkNumberTemplate::AutomaticReal);
    automatic.SetLeadingZero(true);
    EXPECT_NE(exponential, automatic);
    EXPECT_FALSE(a < a);

    EXPECT_TRUE(XkNumberTemplate().IsDefault());
    XkNumberTemplate custom;
    custom.SetUseCustomFormat(true);
    EXPECT_FALSE(custom.IsDefault());
}

TEST(XkNumberTemplate, StreamFormIs32BytesInFieldOrderAndReadsBack)
{
    XkNumberTemplate t(false);
    t.SetMinDecimals(-3);
    t.SetMinSignificance(12);
    t.SetDateInclude(XkNumberTemplate::Time);
    t.SetSignFormatCurrency(XkNumberTemplate::SignAfter);
    const QByteArray bytes = StreamBytes(t);
    ASSERT_EQ(bytes.size(), 32);
    EXPECT_EQ(bytes[0], 1); // UseSpecialFormat
    EXPECT_EQ(bytes[4], 0); // LeadingZero
    EXPECT_EQ(bytes[6], 1); // DigitGroupingIntegers
    EXPECT_EQ(bytes[11], 2); // SignFormatCurrency
    EXPECT_EQ(qint8(bytes[12]), -3); // MinDecimals
    EXPECT_EQ(bytes[15], 12); // MinSignificance
    EXPECT_EQ(bytes[22], 2); // DateInclude
    EXPECT_EQ(bytes[29], 1); // UseCustomFormat
    EXPECT_EQ(FromBytes(bytes), t);
    EXPECT_EQ(FromBytes(StreamBytes(XkNumberTemplate::Parseable())), XkNumberTemplate::Parseable());
}

TEST(XkNumberTemplate, ShortStreamsReadWithDefaults)
{
    XkNumberTemplate t(true);
    t.SetIncludeHour(false);
    t.SetIncludeMinute(false);
    const QByteArray bytes = StreamBytes(t);

    const XkNumberTemplate from29 = FromBytes(bytes.left(29));
    EXPECT_FALSE(from29.UseCustomFormat());
    EXPECT_TRUE(from29.IncludeHour());
    EXPECT_TRUE(from29.IncludeMinute());

    const XkNumberTemplate from30 = FromBytes(bytes.left(30));
    EXPECT_TRUE(from30.UseCustomFormat());
    EXPECT_TRUE(from30.IncludeHour());
    EXPECT_TRUE(from30.IncludeMinute());

    const XkNumberTemplate from32 = FromBytes(bytes);
    EXPECT_FALSE(from32.IncludeHour());
    EXPECT_FALSE(from32.IncludeMinute());
}

TEST(XkNumberTemplate, StoredCountsOutOfRangeAreClampedAndWideFieldsMasked)
{
    QByteArray bytes = StreamBytes(XkNumberTemplate());
    bytes[12] = 40;
    bytes[13] = char(-40);
    bytes[15] = char(0xFF);
    bytes[3] = char(0x7); // RealFormat keeps its two lowest bits
    bytes[4] = char(0x6); // LeadingZero keeps its lowest bit
    const XkNumberTemplate read = FromBytes(bytes);
    EXPECT_EQ(read.MinDecimals(), 17);
    EXPECT_EQ(read.MinDecimalsCurrency(), -17);
    EXPECT_EQ(read.MinSignificance(), 17);
    EXPECT_EQ(read.RealFormat(), 3);
    EXPECT_FALSE(read.LeadingZero());
}
