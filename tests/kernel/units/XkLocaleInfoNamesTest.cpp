// Tests of name decoration, quoting, the token and bracket scanners, and object names of XkLocaleInfo.
#include "XkFakeLocaleModel.h"
#include "kernel/model/XkNameFormat.h"

#include <gtest/gtest.h>

namespace {

class NameDecoration : public ::testing::Test
{
protected:
    NameDecoration()
        : m_Locale(XkLocaleId(), QLocale::c(), QString())
        , m_Language(m_Locale, nullptr, false)
    { }

    QPair<int, int> Expand(const QString& text, int first, int last) const
    {
        QPair<int, int> selection(first, last);
        m_Language.ExpandPosToToken(text, selection);
        return selection;
    }

    XkLocale m_Locale;
    XkLocaleInfo m_Language;
};

} // namespace

TEST_F(NameDecoration, WhichNamesMustBeQuoted)
{
    struct Case
    {
        const char16_t* name;
        bool decorate;
        bool decorateWithReferences;
        bool decorateLeftHand;
    };
    const Case cases[] = {
        { u"", true, true, false },
        { u"%", false, false, false },
        { u"\u20ac", false, false, false },
        { u"$a", true, true, true },
        { u"Sales", false, false, false },
        { u"Sales_2013", false, false, false },
        { u"2013", true, true, true },
        { u"net sales", true, true, false },
        { u"net\u00a0sales", true, true, false },
        { u"soft\u00adhyphen", false, false, false },
        { u"a-b", true, true, true },
        { u"A1", false, true, false },
        { u"XFD1048576", false, true, false },
        { u"R1C1", false, true, false },
        { u"RC", false, true, false },
        { u"ABCD1", false, false, false },
        { u"Rate", false, false, false },
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(m_Language.MustDecorateName(name, false), c.decorate) << qPrintable(name);
        EXPECT_EQ(m_Language.MustDecorateName(name, true), c.decorateWithReferences) << qPrintable(name);
        EXPECT_EQ(m_Language.MustDecorateLeftHandName(name), c.decorateLeftHand) << qPrintable(name);
    }
}

TEST_F(NameDecoration, DecorationQuotesAndDoublesInnerQuotes)
{
    EXPECT_EQ(m_Language.DecorateName(QStringLiteral("It's")), QStringLiteral("'It''s'"));
    EXPECT_EQ(m_Language.DecorateName(QStringLiteral("Sales")), QStringLiteral("Sales"));
    EXPECT_EQ(m_Language.DecorateName(QStringLiteral("net sales")), QStringLiteral("'net sales'"));
    EXPECT_EQ(m_Language.DecorateLeftHandName(QStringLiteral("net sales")), QStringLiteral("net sales"));
    EXPECT_EQ(m_Language.DecorateName(QString()), QStringLiteral("''"));
    EXPECT_EQ(XkLocaleInfo::AddQuotes(QStringLiteral("a'b"), u'\'', u'\''), QStringLiteral("'a''b'"));
    EXPECT_EQ(XkLocaleInfo::QuoteString(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    EXPECT_EQ(XkLocaleInfo::QuoteString(QString::fromUtf16(u"one\n\u00a7two")),
        QString::fromUtf16(u"\u00a7one\n\u00a7\u00a7two\u00a7"));
    EXPECT_EQ(XkLocaleInfo::QuotePlaceholder(QString::fromUtf16(u"a\u00bbb")),
        QString::fromUtf16(u"\u00aba\u00bb\u00bbb\u00bb"));
}

TEST_F(NameDecoration, NextQuotedTokenStepsThroughPlaceholders)
{
    const QString text = QString::fromUtf16(u"f(\u00abx\u00bb, \u00aby\u00bb\u00bbz\u00bb)");
    QPair<int, int> run(0, 0);
    ASSERT_TRUE(XkLocaleInfo::NextQuotedToken(text, u'\u00ab', u'\u00bb', run));
    EXPECT_EQ(run, qMakePair(2, 5));
    ASSERT_TRUE(XkLocaleInfo::NextQuotedToken(text, u'\u00ab', u'\u00bb', run));
    EXPECT_EQ(run, qMakePair(7, 13));
    EXPECT_FALSE(XkLocaleInfo::NextQuotedToken(text, u'\u00ab', u'\u00bb', run));
    EXPECT_EQ(run.second, text.size());

    const QString open = QString::fromUtf16(u"a \u00abopen");
    run = qMakePair(0, 0);
    EXPECT_TRUE(XkLocaleInfo::NextQuotedToken(open, u'\u00ab', u'\u00bb', run));
    EXPECT_EQ(run, qMakePair(2, int(open.size())));
}

TEST_F(NameDecoration, ExpandPosToTokenWidensToWholeTokens)
{
    const QString text = QStringLiteral("rate*12.5e-3 + 'net sales' - \"abc\"");
    EXPECT_EQ(Expand(text, 2, 2), qMakePair(0, 4)); // inside a name
    EXPECT_EQ(Expand(text, 6, 8), qMakePair(5, 12)); // touching the number
    EXPECT_EQ(Expand(text, 4, 6), qMakePair(4, 12)); // operator and number
    EXPECT_EQ(Expand(text, 19, 20), qMakePair(15, 26)); // inside the quoted name
    EXPECT_EQ(Expand(text, 13, 14), qMakePair(13, 14)); // an operator alone
    EXPECT_EQ(Expand(text, 31, 31), qMakePair(29, 34)); // text literal
    const QString unterminated = QStringLiteral("a + 'open");
    EXPECT_EQ(Expand(unterminated, 6, 7), qMakePair(6, 7));
    EXPECT_EQ(Expand(QString(), 0, 0), qMakePair(0, 0));
}

TEST_F(NameDecoration, EnclosingSeparatorsFindTheInnermostPair)
{
    const QString text = QStringLiteral("f(a, [b])");
    int open = 0;
    int close = 0;
    QVector<int> unmatched;
    ASSERT_TRUE(m_Language.EnclosingSeparators(text, 6, open, close, unmatched));
    EXPECT_EQ(open, 5);
    EXPECT_EQ(close, 8);
    EXPECT_TRUE(unmatched.isEmpty());
    ASSERT_TRUE(m_Language.EnclosingSeparators(text, 2, open, close, unmatched));
    EXPECT_EQ(open, 1);
    EXPECT_EQ(close, 9);

    unmatched.clear();
    EXPECT_FALSE(m_Language.EnclosingSeparators(QStringLiteral("a) + b"), 0, open, close, unmatched));
    EXPECT_EQ(open, -1);
    EXPECT_EQ(unmatched, QVector<int> { 1 });

    unmatched.clear();
    m_Language.EnclosingSeparators(QStringLiteral("x + 'broken\ny'"), 0, open, close, unmatched);
    EXPECT_EQ(unmatched.value(0), 4);

    unmatched.clear();
    m_Language.EnclosingSeparators(QStringLiteral("(a]"), 0, open, close, unmatched);
    EXPECT_EQ(unmatched, (QVector<int> { 2, 0 }));
}

TEST(XkLocaleInfoObjectNames, NamesComeFromTheModelAndFallBackToEnglishKeywords)
{
    XkFakeLanguages languages;
    XkFakeLocaleModel& model = languages.Model();
    const XkLocaleInfo& english = languages.English();
    XkNamedObject& month = XkFakeLocaleModel::Handle(*model.Find(XkLocaleModel::Element, 3));
    EXPECT_EQ(english.Format(month, XkNameFormat::NameFormat(), month), QStringLiteral("April"));
    EXPECT_EQ(english.Format(month, XkNameFormat::NameFormat(), nullptr), QStringLiteral("April"));
    EXPECT_EQ(english.FormatVariable(10, XkNameFormat::NameFormat(), month), QStringLiteral("true"));
    EXPECT_EQ(english.FormatVariable(9, XkNameFormat::NameFormat(), nullptr), QStringLiteral("false"));

    XkLocale neutral(XkLocaleId(), QLocale::c(), QString());
    const XkLocaleInfo detached(neutral, nullptr, false);
    EXPECT_EQ(detached.FormatKeyword(21, XkNameFormat::NameFormat(), month), QStringLiteral("to"));
    EXPECT_EQ(detached.Format(month, XkNameFormat::NameFormat(), month), QString());
}
