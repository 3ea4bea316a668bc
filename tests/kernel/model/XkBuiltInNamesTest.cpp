// Built-in names files: reading, its errors, writing, undo of a store and
// the paths built from language codes.
#include "XkNamedObjectTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using K = XkNamedObject;

// A model with three predefined reserved words and German as a language;
// its files live in a temporary folder.
class BuiltInNames : public ::testing::Test
{
protected:
    BuiltInNames()
    {
        QStandardPaths::setTestModeEnabled(true);
        m.owner.userFolder = folder.path() + QStringLiteral("/user");
        m.owner.shippedFolder = folder.path() + QStringLiteral("/shipped");
        german = m.table.Locales().Append(
            *XkLocale::Acquire(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE"))), true);
        for (int id : { 0, 7, 12 }) {
            XkTestObject* keyword = m.Make(K::ReservedWordObject, nullptr, QStringLiteral("word%1").arg(id), 0, id);
            m.table.PredefinedKeyword(id) = keyword;
        }
    }
    ~BuiltInNames() override
    {
        for (int id : { 0, 7, 12 })
            m.table.PredefinedKeyword(id) = nullptr;
    }

    void Load(const QByteArray& xml)
    {
        QBuffer buffer;
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        m.table.Locales().LoadBuiltInNames(buffer, *german);
    }
    QString LoadError(const QByteArray& xml)
    {
        try {
            Load(xml);
        } catch (const XkUserException& e) {
            return e.Message();
        }
        return QString();
    }
    QString UserFile() const { return m.owner.FileNameOfBuiltInNames(QStringLiteral("de")); }
    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    XkTestNamedModel m;
    XkLocaleInfo* german = nullptr;
};
} // namespace

TEST_F(BuiltInNames, InvalidIdsAreRejected)
{
    for (const char* id : { "k_84", "f_421", "x_1", "k-1", "k_", "k_-2", "k_1a" }) {
        SCOPED_TRACE(id);
        const QString error
            = LoadError(QByteArray("<translation lan=\"de\"><name id=\"") + id + "\" si=\"Wort\"/></translation>");
        EXPECT_TRUE(error.startsWith(QStringLiteral("line 1, column "))) << qPrintable(error);
        EXPECT_TRUE(error.endsWith(QStringLiteral(": Invalid id attribute %1.").arg(QLatin1String(id))))
            << qPrintable(error);
    }
    EXPECT_EQ(LoadError("<translation lan=\"de\"><name id=\"k_007\" si=\"sieben\"/></translation>"), QString());
    EXPECT_EQ(m.table.PredefinedKeyword(7)->NameText(*german, NameForm), QStringLiteral("sieben"));
}

TEST_F(BuiltInNames, ElementAndAttributeRulesGiveTheirMessagesWithThePosition)
{
    const QString mismatched = LoadError("<translation\n  lan=\"fr\">\n</translation>");
    EXPECT_TRUE(mismatched.startsWith(QStringLiteral("line 2, column "))) << qPrintable(mismatched);
    EXPECT_TRUE(mismatched.endsWith(QStringLiteral(": Mismatched lan attribute fr."))) << qPrintable(mismatched);
    EXPECT_TRUE(LoadError("<translation/>").endsWith(QStringLiteral(": Missing lan attribute.")));
    EXPECT_TRUE(LoadError("<other/>").endsWith(QStringLiteral(": Unexpected element other.")));
    EXPECT_TRUE(LoadError("<translation lan=\"de\"><name si=\"x\"/></translation>")
                    .endsWith(QStringLiteral(": Missing id attribute.")));
    EXPECT_TRUE(LoadError("<translation lan=\"de\"><name id=\"k_0\" xx=\"x\"/></translation>")
                    .endsWith(QStringLiteral(": Unexpected attribute xx.")));
    EXPECT_TRUE(LoadError("<translation lan=\"de\"><name").startsWith(QStringLiteral("line 1, column ")));
}

TEST_F(BuiltInNames, LoadingReplacesTheNamesOfTheLanguage)
{
    Load("<translation lan=\"de\"><name id=\"k_0\" si=\"null\" shsi=\"n\"/></translation>");
    Load("<translation lan=\"de\"><name id=\"k_0\" pl=\"nullen\"/></translation>");
    const XkObjectNames names = m.table.PredefinedKeyword(0)->GetNames(*german);
    EXPECT_TRUE(names.Text(NameForm).isEmpty());
    EXPECT_TRUE(names.Text(ShortNameForm).isEmpty());
    EXPECT_EQ(names.Text(PluralNameForm), QStringLiteral("nullen"));
    EXPECT_EQ(m.table.PredefinedKeyword(0)->NameText(m.english, NameForm), QStringLiteral("word0"));
}

TEST_F(BuiltInNames, EnglishAndTheNeutralLanguageReadNoFileAndAMissingCopyIsReported)
{
    EXPECT_TRUE(m.table.Locales().LoadBuiltInNames(m.english));
    EXPECT_TRUE(m.table.Locales().LoadBuiltInNames(m.neutral));
    EXPECT_FALSE(m.table.Locales().LoadBuiltInNames(*german));
}

TEST_F(BuiltInNames, StoringWritesTheHeaderAndEscapesAndReadsBack)
{
    m.table.PredefinedKeyword(7)->SetName(*german, QStringLiteral("A & \"B\""));
    m.table.PredefinedKeyword(12)->SetName(*german, QStringLiteral("zwoelf"), ShortNameForm);
    m.table.Locales().StoreBuiltInNames(*german);
    const QByteArray written = ReadAll(UserFile());
    ASSERT_TRUE(
        written.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<!DOCTYPE translation [\n"));
    const QList<QByteArray> lines = written.mid(3).split('\n');
    ASSERT_GE(lines.size(), 19);
    EXPECT_EQ(lines[13], QByteArray("]>"));
    EXPECT_EQ(lines[14], QByteArray("<translation lan=\"de\">"));
    EXPECT_EQ(lines[15], QByteArray("\t<name id=\"k_7\" si=\"A &amp; &quot;B&quot;\"/>"));
    EXPECT_EQ(lines[16], QByteArray("\t<name id=\"k_12\" shsi=\"zwoelf\"/>"));
    EXPECT_EQ(lines[17], QByteArray("</translation>"));

    m.table.PredefinedKeyword(7)->SetName(*german, QStringLiteral("changed"));
    ASSERT_TRUE(m.table.Locales().LoadBuiltInNames(*german));
    EXPECT_EQ(m.table.PredefinedKeyword(7)->NameText(*german, NameForm), QStringLiteral("A & \"B\""));
}

TEST_F(BuiltInNames, UndoOfAStoreRestoresTheFormerFileByteForByte)
{
    QDir().mkpath(QFileInfo(UserFile()).absolutePath());
    const QByteArray former("\xEF\xBB\xBF<translation lan=\"de\">\r\n</translation>");
    {
        QFile file(UserFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(former);
    }
    m.table.PredefinedKeyword(0)->SetName(*german, QStringLiteral("null"));
    m.table.Locales().StoreBuiltInNames(*german);
    EXPECT_NE(ReadAll(UserFile()), former);
    m.owner.UndoManager().UndoTo(nullptr);
    EXPECT_EQ(ReadAll(UserFile()), former);
}

TEST_F(BuiltInNames, RestoringCopiesTheShippedFileAndLoadsIt)
{
    QDir().mkpath(m.owner.shippedFolder + QStringLiteral("/Translations"));
    {
        QFile shipped(m.owner.FileNameOfOriginalBuiltInNames(QStringLiteral("de")));
        ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
        shipped.write("<translation lan=\"de\"><name id=\"k_12\" si=\"zwoelf\"/></translation>");
    }
    m.table.Locales().RestoreBuiltInNames(*german);
    EXPECT_EQ(m.table.PredefinedKeyword(12)->NameText(*german, NameForm), QStringLiteral("zwoelf"));
    EXPECT_TRUE(QFile::exists(UserFile()));
}

TEST_F(BuiltInNames, OnlyPlainLanguageCodesNameAFile)
{
    const XkSymbolTable::LocaleCollection& locales = m.table.Locales();
    EXPECT_FALSE(locales.BuiltInNamesPath(QStringLiteral("de")).isEmpty());
    EXPECT_FALSE(locales.BuiltInNamesPath(QStringLiteral("pt_BR")).isEmpty());
    for (const char* code : { "", "d", "../../etc/passwd", "de/x", "abcdefghi", "de_", "de\\x", "de x" }) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(locales.BuiltInNamesPath(QString::fromLatin1(code)).isEmpty());
    }
}
