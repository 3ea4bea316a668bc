#include "foundation/XkException.h"

#include <gtest/gtest.h>

TEST(XkException, SystemMessagePutsDetailFirstThenLineThenFile)
{
    XkSystemException error(592, "F", "D");
    EXPECT_EQ(error.Message(), QStringLiteral("System error D occured on line 592 in file \"F\""));
}

TEST(XkException, ZeroLineAndEmptyDetail)
{
    XkSystemException error(0, "f.cpp", QString());
    EXPECT_EQ(error.Message(), QStringLiteral("System error  occured on line 0 in file \"f.cpp\""));
}

TEST(XkException, AssertFailedThrowsSystemException)
{
    try {
        AssertFailed(12, "a", "b");
        FAIL() << "AssertFailed returned";
    } catch (const XkSystemException& error) {
        EXPECT_EQ(error.Message(), XkSystemException(12, "a", "b").Message());
    }
}

TEST(XkException, InvalidCallAndCaseDetails)
{
    try {
        XK_INVALID_CALL("RealAt");
    } catch (const XkException& error) {
        EXPECT_TRUE(error.Message().startsWith("System error Function RealAt should never be called occured"));
    }
    try {
        XK_INVALID_CASE("Kind");
    } catch (const XkException& error) {
        EXPECT_TRUE(error.Message().startsWith("System error Invalid case Kind occured"));
    }
}

TEST(XkException, UserHandlersCatchDerivedClassesOnly)
{
    class DerivedUserException : public XkUserException
    {
        using XkUserException::XkUserException;
    };
    EXPECT_THROW(throw DerivedUserException("x"), XkUserException);
    EXPECT_THROW(throw XkSystemException("x"), XkException);
    bool caughtByBase = false;
    try {
        try {
            throw XkRestartCompilationException();
        } catch (const XkException&) {
            caughtByBase = true;
        }
    } catch (const XkRestartCompilationException&) { }
    EXPECT_FALSE(caughtByBase);
}
