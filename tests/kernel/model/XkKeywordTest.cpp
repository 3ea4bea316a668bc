#include "kernel/model/XkKeyword.h"

#include "XkPredefinedTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/units/XkNumberTemplate.h"

#include <QBuffer>
#include <gtest/gtest.h>

TEST(XkKeyword, ANewModelHasTheEightyFourWordsUnderGlobalsInTheirOrder)
{
    XkPredefinedTestModel t;
    EXPECT_EQ(t.CountOfKind(XkNamedObject::ReservedWordObject), 84);
    for (int id = 0; id < XkKeyword::c_Count; ++id) {
        XkNamedObject* word = t.Keyword(id);
        ASSERT_NE(word, nullptr) << id;
        EXPECT_EQ(word->PredefinedId(), id);
        EXPECT_EQ(word->ObjectType(), XkNamedObject::ReservedWordObject);
        EXPECT_EQ(word->Parent(), t.Globals());
        EXPECT_EQ(&word->CastToKeyword(), word);
    }
    // The kind list holds the newest first: it tells the order of creation.
    QList<int> order;
    for (XkNamedObject* object = t.Table().FirstOfKind(XkNamedObject::ReservedWordObject); object;
         object = object->NextOfKind())
        order.prepend(object->PredefinedId());
    ASSERT_EQ(order.size(), 84);
    EXPECT_EQ(order.mid(0, 12), (QList<int> { 0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 13, 12 }));
    EXPECT_EQ(order.mid(23, 3), (QList<int> { 6, 7, 19 }));
    EXPECT_EQ(order.mid(81), (QList<int> { 81, 82, 83 }));
}

TEST(XkKeyword, WordsAreFoundByTheirNamesInEveryForm)
{
    XkPredefinedTestModel t;
    const XkLocaleInfo& neutral = *t.Table().Locales().Neutral();
    const struct
    {
        const char* text;
        int id;
        bool neutral;
    } cases[] = {
        { "(", 0, true },
        { "then", 8, false },
        { ",", 6, false },
        { "parameter", 19, false },
        { "par", 19, false },
        { "old in", 31, false },
        { "==", 28, true },
        { "~|", 72, true },
        { "intervals", 63, false },
        { "\u2026", 82, true },
        { "object list", 83, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(t.Table().FindChild(t.Globals(), XkObjectName(c.neutral ? neutral : t.English(), text), true),
            t.Keyword(c.id));
        EXPECT_EQ(t.Child(t.Globals(), text), t.Keyword(c.id));
    }
    // Only plurals for the category words; "par" is the short form.
    for (int id : { XkKeyword::Intervals, XkKeyword::Fixpoints, XkKeyword::Stages }) {
        EXPECT_TRUE(t.Keyword(id)->NameText(t.English(), NameForm).isEmpty());
        EXPECT_EQ(t.Keyword(id)->NameText(t.English(), PluralNameForm), QString::fromUtf8(XkKeyword::EnglishName(id)));
    }
    EXPECT_EQ(t.Keyword(XkKeyword::Parameter)->NameText(t.English(), ShortNameForm), QStringLiteral("par"));
    // Punctuation has no English name of its own.
    EXPECT_TRUE(t.Keyword(XkKeyword::LeftPar)->NameText(t.English(), NameForm).isEmpty());
}

TEST(XkKeyword, WordsCannotBeDeletedMovedDefinedOrWritten)
{
    XkPredefinedTestModel t;
    XkNamedObject& word = *t.Keyword(XkKeyword::Then);
    QString reason;
    EXPECT_FALSE(word.RawCanDelete());
    EXPECT_FALSE(word.DerivedCanSetParent(reason));
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_FALSE(word.RawCanSetDefinitionText());
    EXPECT_FALSE(word.HasDefinitionText());
    EXPECT_FALSE(word.CanBeTerm());
    EXPECT_FALSE(word.CanBecomeParent());
    EXPECT_TRUE(word.WelldefinedStructure());
    // Moving leaves the word under "globals".
    word.DerivedSetParent(t.Submodel(XkNamedSubmodel::ModelId));
    EXPECT_EQ(word.Parent(), t.Globals());
    EXPECT_EQ(word.EquationTypeName(), QStringLiteral("res"));
    try {
        word.Definition();
        ADD_FAILURE() << "Definition answered";
    } catch (const XkSystemException& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("Definition should never be called")))
            << error.Message().toStdString();
    }
    EXPECT_THROW(word.Text(t.English(), XkNameFormat::InputDefinitionFormat(), XkNumberTemplate::Standard(), false),
        XkSystemException);
}

TEST(XkKeyword, ABuiltInNamesFileTranslatesWordsButNotPunctuation)
{
    XkPredefinedTestModel t;
    XkModel::LocalChange change(*t.model);
    XkSymbolTable& table = t.Table();
    XkLocaleInfo* german
        = table.Locales().Append(*XkLocale::Acquire(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE"))), true);
    QBuffer buffer;
    buffer.setData("<translation lan=\"de\"><name id=\"k_8\" si=\"dann\"/><name id=\"k_0\" si=\"[[\"/>"
                   "<name id=\"k_19\" si=\"Parameter\" shsi=\"Par\"/></translation>");
    buffer.open(QIODevice::ReadOnly);
    table.Locales().LoadBuiltInNames(buffer, *german);

    EXPECT_EQ(table.FindChild(t.Globals(), XkObjectName(*german, QStringLiteral("dann")), true), t.Keyword(8));
    EXPECT_EQ(t.Keyword(8)->NameText(t.English(), NameForm), QStringLiteral("then"));
    EXPECT_EQ(table.FindChild(t.Globals(), XkObjectName(*german, QStringLiteral("[[")), false), nullptr);
    EXPECT_EQ(t.Keyword(0)->Names().size(), 1);
    EXPECT_EQ(table.FindChild(t.Globals(), XkObjectName(*german, QStringLiteral("Par")), true), t.Keyword(19));
}
