// The element kinds written in a model language, and read from values.
#include "foundation/XkSimpleType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkValue.h"

#include <gtest/gtest.h>

namespace {
// The neutral language without a model: "." as decimal separator, the
// built-in words for true and false.
class ElementText : public ::testing::Test
{
protected:
    ElementText()
        : m_Locale(XkLocaleId(), QLocale::c(), QString())
        , m_Language(m_Locale, nullptr, false)
    { }

    XkLocale m_Locale;
    XkLocaleInfo m_Language;
};
} // namespace

TEST_F(ElementText, RealsAndIntegersUseTheLanguagesNumberFormat)
{
    const XkNumberTemplate& standard = XkNumberTemplate::Standard();
    EXPECT_EQ(XkReal(2.5).Text(m_Language, standard), m_Language.Format(XkReal(2.5), standard));
    EXPECT_EQ(XkReal(2.5).Text(m_Language), m_Language.Format(XkReal(2.5), m_Language.NumberTemplate()));
    EXPECT_EQ(XkInteger(1234).Text(m_Language, standard), m_Language.Format(XkInteger(1234), standard));
    EXPECT_EQ(XkReal::Empty.Text(m_Language), QString());
    EXPECT_EQ(XkReal::Indefinite.Text(m_Language), QStringLiteral("?"));
    EXPECT_EQ(XkInteger::PlusInfinity.Text(m_Language), QStringLiteral("+?"));
}

TEST_F(ElementText, LogicalsUseTheLanguagesWords)
{
    EXPECT_EQ(XkLogical::True.Text(m_Language), m_Language.True());
    EXPECT_EQ(XkLogical::False.Text(m_Language), m_Language.False());
    EXPECT_EQ(XkLogical::Empty.Text(m_Language), QString());
    EXPECT_EQ(XkLogical::Indefinite.Text(m_Language), QStringLiteral("?"));
    EXPECT_EQ(XkLogical(7).Text(m_Language), QStringLiteral("?"));
}

TEST(XkEnumeration, NullValueHoldsTheEmptyOrdinal)
{
    EXPECT_EQ(int(XkEnumeration(XkValue())), XkElementCode::Empty);
}
