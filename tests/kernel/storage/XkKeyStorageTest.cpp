// The keys documents' tags and their schema, checked against documents by
// an outside validator.
#include "kernel/storage/XkKeyStorage.h"

#include "kernel/crypto/XkClKeysDocument.h"
#include "kernel/storage/XkDtd.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct KeySchemaTexts
{
    QString dtd;
    QString xsd;
};

KeySchemaTexts KeySchemas()
{
    XkTags tags;
    XkRegisterKeyTags(tags);
    XkDtd dtd;
    XkDtdSchema dtdSchema(dtd);
    XkFillKeySchema(dtdSchema, tags);
    XkXsd xsd;
    XkXsdSchema xsdSchema(xsd, 1);
    XkFillKeySchema(xsdSchema, tags);
    return { dtdSchema.AsText(), xsdSchema.AsText() };
}

void KeyWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// xmllint's verdict on a document against a DTD ("--dtdvalid") or an XSD
// ("--schema"); its messages when it refuses.
testing::AssertionResult KeyValid(const QString& option, const QString& schemaPath, const QString& documentPath)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), { QStringLiteral("--noout"), QStringLiteral("--nonet"), option, schemaPath,
                                              documentPath });
    if (!lint.waitForFinished(30000))
        return testing::AssertionFailure() << "xmllint did not finish";
    if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << lint.readAllStandardError().toStdString();
}

const QByteArray c_KeyDocumentStart = QByteArray("<?xml version=\"1.0\"?>\n<encr:Keys xmlns=\"")
    + XkClKeysDocument::c_Namespace + "\" xmlns:encr=\"" + XkClKeysDocument::c_Namespace + "\"";

} // namespace

TEST(XkKeyStorage, TagsAreRegisteredInTheirContexts)
{
    XkTags tags;
    XkRegisterKeyTags(tags);
    EXPECT_EQ(tags.Tag("encr:Keys"), XkKeyTags::c_Keys);
    EXPECT_EQ(tags.Tag("encr:PrivateKey"), 5989);
    EXPECT_EQ(tags.Tag("encr:PublicKey"), 5990);
    EXPECT_EQ(tags.Tag("Owner", XkKeyTags::c_PrivateKey), 100);
    EXPECT_EQ(tags.Tag("Owner", XkKeyTags::c_PublicKey), 100);
    EXPECT_EQ(tags.Tag("UploadTime", XkKeyTags::c_PrivateKey), 106);
    EXPECT_EQ(tags.Tag("UploadTime", XkKeyTags::c_PublicKey), XkTags::c_NoTag);
    EXPECT_STREQ(tags.Name(104, XkKeyTags::c_PrivateKey), "CreateTime");
}

TEST(XkKeyStorage, TheSchemaNamesTheRootAndMarksRequiredAttributes)
{
    const KeySchemaTexts texts = KeySchemas();
    EXPECT_TRUE(texts.dtd.contains(QStringLiteral("<!ELEMENT encr:Keys\n")));
    EXPECT_TRUE(texts.dtd.contains(QStringLiteral("<!-- Root of keys document -->\n")));
    EXPECT_TRUE(texts.dtd.contains(QStringLiteral("<!ELEMENT encr:PrivateKey (#PCDATA)>")));
    EXPECT_TRUE(texts.dtd.contains(QStringLiteral("<!ATTLIST encr:PrivateKey Owner CDATA #REQUIRED\n"
                                                  "\tMail CDATA #REQUIRED\n"
                                                  "\tUID CDATA #REQUIRED\n"
                                                  "\tRevoked CDATA #IMPLIED\n"
                                                  "\tCreateTime CDATA #REQUIRED\n"
                                                  "\tBackupTime CDATA #IMPLIED\n"
                                                  "\tUploadTime CDATA #IMPLIED\n>\n")))
        << texts.dtd.toStdString();
    EXPECT_TRUE(texts.dtd.contains(QStringLiteral("<!ATTLIST encr:PublicKey Owner CDATA #REQUIRED>")));

    EXPECT_TRUE(texts.xsd.contains(QStringLiteral("<xsd:element name=\"Keys\" type=\"KeysType\"/>")));
    EXPECT_TRUE(texts.xsd.contains(QStringLiteral("targetNamespace=\"%1\"").arg(XkClKeysDocument::c_Namespace)));
    EXPECT_EQ(texts.xsd.count(QStringLiteral("<xsd:attribute ")), 8);
    EXPECT_EQ(texts.xsd.count(QStringLiteral("use=\"required\"")), 5);
    EXPECT_TRUE(texts.xsd.contains(QStringLiteral("<xsd:attribute name=\"UID\" type=\"xsd:hexBinary\" use=\"required\"/>")));
}

TEST(XkKeyStorage, KeysDocumentsAreValidAgainstBothSchemas)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    QTemporaryDir folder;
    const QString dtd = folder.filePath(QStringLiteral("keys.dtd"));
    const QString xsd = folder.filePath(QStringLiteral("keys.xsd"));
    XkStoreSchemas(folder.path(), { XkKeySchemaPart() });

    const QString empty = folder.filePath(QStringLiteral("empty.xml"));
    KeyWrite(empty, c_KeyDocumentStart + "/>\n");
    EXPECT_TRUE(KeyValid(QStringLiteral("--dtdvalid"), dtd, empty));
    EXPECT_TRUE(KeyValid(QStringLiteral("--schema"), xsd, empty));

    const QString keys = folder.filePath(QStringLiteral("keys.xml"));
    KeyWrite(keys,
        c_KeyDocumentStart
            + ">\n<encr:PrivateKey Owner=\"Ann\" Mail=\"ann@example.org\" UID=\"00ff\" "
              "CreateTime=\"2026-01-02T03:04:05.000Z\">a2V5</encr:PrivateKey>\n"
              "<encr:PublicKey Owner=\"Ann\">Y2VydA==</encr:PublicKey>\n</encr:Keys>\n");
    EXPECT_TRUE(KeyValid(QStringLiteral("--dtdvalid"), dtd, keys));
    EXPECT_TRUE(KeyValid(QStringLiteral("--schema"), xsd, keys));

    const QString missing = folder.filePath(QStringLiteral("missing.xml"));
    KeyWrite(missing, c_KeyDocumentStart + ">\n<encr:PublicKey>Y2VydA==</encr:PublicKey>\n</encr:Keys>\n");
    EXPECT_FALSE(KeyValid(QStringLiteral("--dtdvalid"), dtd, missing));
    EXPECT_FALSE(KeyValid(QStringLiteral("--schema"), xsd, missing));
}
