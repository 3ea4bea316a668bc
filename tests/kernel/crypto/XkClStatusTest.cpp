// Status messages and keys documents: the texts of the status codes, the
// frame of a keys document and its date-times.
#include "kernel/crypto/XkClStatus.h"

#include "XkClCryptoTestSupport.h"
#include "kernel/crypto/XkClKeysDocument.h"

#include <QBuffer>
#include <QTimeZone>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

TEST(ClStatus, MessagesFollowTheTable)
{
    const struct
    {
        int status;
        const char* text;
    } cases[] = {
        { 0, "" },
        { -1, "Bad argument 1" },
        { -3, "Bad argument 3" },
        { -7, "Bad argument 7" },
        { -8, "Unknown error -8" },
        { 5, "Unknown error 5" },
        { -13, "Opion unavailable at requested security level" },
        { -22, "Incorrect key used to decrypt data" },
        { -32, "Bad or unrecognised data format" },
        { -33, "Signature or integrity check failed" },
        { -43, "Requested item not found in object" },
        { -44, "Item already present in object" },
        { -45, "Unknown error -45" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.status);
        EXPECT_EQ(XkClErrorMsg(row.status).toStdString(), row.text);
    }
    EXPECT_EQ(ClMessage([] { XkClThrowIfError(0); }), "no error");
    EXPECT_EQ(ClMessage([] { XkClThrowIfError(-22); }), "Incorrect key used to decrypt data");
}

TEST(ClKeysDocument, EmptyDocumentCarriesDeclarationDoctypeAndBothNamespaces)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    XkClKeysDocument::SetUpWriter(writer);
    XkClKeysDocument::BeginDocument(writer);
    XkClKeysDocument::EndDocument(writer);
    const QString text = QString::fromUtf8(buffer.data());
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("<!DOCTYPE encr:Keys SYSTEM \"https://www.korvella.com/resources/schemas/1/keys.dtd\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("xmlns=\"https://www.korvella.com/keys\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("xmlns:encr=\"https://www.korvella.com/keys\"")));
    const QDomDocument document = XkClKeysDocument::Parse(buffer.data());
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("encr:Keys"));
    EXPECT_FALSE(document.documentElement().hasChildNodes());
}

TEST(ClKeysDocument, DateTimesAreWrittenInUtcWithMillisecondsAndReadBack)
{
    const QDateTime moment(QDate(2026, 3, 4), QTime(5, 6, 7, 89), QTimeZone(3600));
    EXPECT_EQ(XkClKeysDocument::DateTimeText(moment), QStringLiteral("2026-03-04T04:06:07.089Z"));
    EXPECT_EQ(XkClKeysDocument::ParseDateTime(QStringLiteral("2026-03-04T04:06:07.089Z")), moment);
    EXPECT_EQ(XkClKeysDocument::ParseDateTime(QStringLiteral("2026-03-04T05:06:07.089+01:00")), moment);
    EXPECT_EQ(XkClKeysDocument::ParseDateTime(QStringLiteral("2026-3-4T4:6:7Z")),
        QDateTime(QDate(2026, 3, 4), QTime(4, 6, 7), QTimeZone::utc()));
    for (const char* bad : { "2026-13-04T04:06:07Z", "2026-02-30T04:06:07Z", "2026-03-04T24:00:00Z",
             "2026-03-04T04:60:00Z", "2026-03-04T04:06:60Z", "2026-03-04 04:06:07Z", "", "yesterday" }) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(XkClKeysDocument::ParseDateTime(QString::fromLatin1(bad)).isNull());
    }
}

TEST(ClKeysDocument, BadXmlRaisesTheParserMessage)
{
    EXPECT_NE(ClMessage([] { XkClKeysDocument::Parse("<encr:Keys><unclosed></encr:Keys>"); }), "no error");
    EXPECT_EQ(ClMessage([] { XkClKeysDocument::ReadFile(QStringLiteral("/nonexistent/keys.xml")); }),
        "Cannot open /nonexistent/keys.xml for reading");
}
