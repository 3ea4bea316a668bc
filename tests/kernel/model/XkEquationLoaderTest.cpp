// Reading equations text: format errors with their lines and positions,
// the header-only text, languages, names sections, object blocks, reading
// below an object, and flat equations below a component.
#include "kernel/model/XkEquationLoader.h"

#include "kernel/model/XkDocumentationText.h"
#include "kernel/simulation/XkEquationsTextTestSupport.h"
#include "kernel/units/XkLocale.h"

#include <gtest/gtest.h>

namespace {

using XkEquationsTextTest::EquationsModel;

QString LoaderHeader(const char* version = "5")
{
    return QStringLiteral("vendor korvella\nproduct zarn\nversion %1\nlanguage enGB\n").arg(QLatin1String(version));
}

QStringList LoaderNames(const QVector<XkNamedObject*>& objects)
{
    QStringList names;
    for (XkNamedObject* object : objects)
        names.append(object->Name());
    return names;
}

} // namespace

TEST(XkEquationLoader, FormatErrorsNameTheirLineAndPosition)
{
    const struct
    {
        const char* name;
        QString text;
        const char* message;
    } cases[] = {
        { "version 0", LoaderHeader("0"), "Line 3: Invalid version 0" },
        { "version 6", LoaderHeader("6"), "Line 3: Invalid version 6" },
        { "version 9 then more", LoaderHeader("9") + QStringLiteral("def {\n}\n"), "Line 3: Invalid version 9" },
        { "version without digits", LoaderHeader("x"), "Line 3, position 9: Natural number expected" },
        { "a sixth name", LoaderHeader() + QStringLiteral("def {\n\tvar a&b&c&d&e&f = 1\n}\n"),
            "Line 6: Too many names" },
        { "a name form after & missing", LoaderHeader() + QStringLiteral("def {\n\tvar Item& = 1\n}\n"),
            "Line 6, position 12: Letter expected" },
        { "a line of blanks in a section", LoaderHeader() + QStringLiteral("def {\n   \n}\n"),
            "Line 6: Unknown object type " },
        { "a line of blanks at the top", QStringLiteral("   \nvendor korvella\n"), "Line 1: Unknown key " },
        { "an unknown key", QStringLiteral("vendor korvella\nlabel x\nproduct zarn\n"), "Line 2: Unknown key label" },
        { "an unknown kind word", LoaderHeader() + QStringLiteral("def {\n\tlabel X = 1\n}\n"),
            "Line 6: Unknown object type label" },
        { "neither = nor {", LoaderHeader() + QStringLiteral("def {\n\tvar X 1\n}\n"),
            "Line 6, position 8: = or { expected" },
        { "more after a brace", LoaderHeader() + QStringLiteral("def { x\n}\n"),
            "Line 5, position 7: End of line expected" },
        { "an unknown property", QStringLiteral("version 5\nvar X {\n\tcolour red\n}\n"),
            "Line 3: Unknown property type colour" },
        { "a missing brace", QStringLiteral("version 5\ndef\nproduct zarn\n"), "Line 2, position 4: { expected" },
        { "a missing language mark", LoaderHeader() + QStringLiteral("def {\n\tvar _nb Pris = 1\n}\n"),
            "Line 6, position 9: _ expected" },
        { "the end inside a block", LoaderHeader() + QStringLiteral("def {\n\tcomponent C {\n"),
            "Unexpected end of file" },
        { "an element of no list", LoaderHeader() + QStringLiteral("trans nbNO name {\n\telement Red = Rod\n}\n"),
            "Line 6: Unknown element Red" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EquationsModel m;
        EXPECT_EQ(m.Read(c.text), QString::fromUtf8(c.message)) << qPrintable(c.text);
    }
}

TEST(XkEquationLoader, TheLastLineAtTheTopIsNotInterpreted)
{
    EquationsModel m;
    const XkLocaleInfo* before = m.Model->SymbolTable().Locales().Current();
    QVector<XkNamedObject*> created;
    EXPECT_EQ(m.Read(LoaderHeader(), nullptr, &created), QString());
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(m.Model->SymbolTable().Locales().Current(), before);
    EXPECT_EQ(m.Read(LoaderHeader() + QStringLiteral("def {")), QString());
    EXPECT_EQ(m.Read(LoaderHeader() + QStringLiteral("def {\n}")), QString());
    EXPECT_EQ(m.Read(LoaderHeader() + QStringLiteral("def {\n} x\nproduct zarn\n")),
        QStringLiteral("Line 6, position 3: End of line expected"));
}

TEST(XkEquationLoader, ReadBelowAnObjectCreatesEachNamedObjectOnce)
{
    EquationsModel m;
    m.Load(QStringLiteral("Box = component\n"));
    XkNamedObject* box = m.FindAny(QStringLiteral("Box"));
    ASSERT_TRUE(box);
    // Price is named in the definitions, values and names sections.
    const QString text = LoaderHeader()
        + QStringLiteral("def {\n\tvar Price = 12\n\tvar Sales = Price * 2\n}\nval {\n\tvar Price = 12\n}\n"
                         "trans nbNO name {\n\tvar Price = Pris\n}\n");
    QVector<XkNamedObject*> created;
    ASSERT_EQ(m.Read(text, box, &created), QString());
    EXPECT_EQ(LoaderNames(created), QStringList({ "Price", "Sales" }));
    for (XkNamedObject* object : created)
        EXPECT_EQ(object->Parent(), box);
    const XkLocaleInfo* norwegian
        = m.Model->SymbolTable().Locales().Find(XkLocaleId(QStringLiteral("nb"), QString()), false);
    ASSERT_TRUE(norwegian);
    EXPECT_EQ(created.first()->GetNames(*norwegian).Text(NameForm), QStringLiteral("Pris"));
    EXPECT_EQ(created[1]->Definition().Text(
                  m.English(), XkNameFormat::InputDefinitionFormat(), m.English().NumberTemplate(), true),
        QStringLiteral("Price * 2"));
}

TEST(XkEquationLoader, LanguagesAreFoundByTheirLanguageCode)
{
    EquationsModel m;
    m.Load(QStringLiteral("Colour = 1\n"));
    {
        XkModel::LocalChange change(*m.Model);
        m.Model->SymbolTable().Locales().Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("US")));
    }
    const QString text = LoaderHeader()
        + QStringLiteral("trans enUS name {\n\tsubmodel model {\n\t\tvar Colour = Color\n\t}\n}\nproduct zarn\n");
    QVector<XkNamedObject*> created;
    ASSERT_EQ(m.Read(text, nullptr, &created), QString());
    EXPECT_TRUE(created.isEmpty());
    XkNamedObject* colour = m.Find(QStringLiteral("Color"));
    ASSERT_TRUE(colour) << "enUS names are the enGB ones";
    EXPECT_EQ(colour->GetNames(m.English()).Text(NameForm), QStringLiteral("Color"));
}

TEST(XkEquationLoader, ObjectBlocksSetNamesDefinitionsAndDocumentation)
{
    EquationsModel m;
    const QString text = QStringLiteral("version 5\nlanguage enGB\nvar Price {\n\ttrans nbNO name Pris\n\tdef 12\n"
                                        "\tval 12\n\tdescr Price of one item.\n\t_  Set once a year.\n"
                                        "\ttrans neutral descr Neutral\n\tnote A note\n}\n"
                                        "var Price {\n\tdef 13\n}\nproduct zarn\n");
    QVector<XkNamedObject*> created;
    ASSERT_EQ(m.Read(text, nullptr, &created), QString());
    // The block names Price twice; the whole model finds it the second time.
    ASSERT_EQ(LoaderNames(created), QStringList({ "Price" }));
    XkNamedObject& price = *created.first();
    EXPECT_EQ(
        price.Definition().Text(m.English(), XkNameFormat::InputDefinitionFormat(), m.English().NumberTemplate(), true),
        QStringLiteral("13"));
    const XkDocumentation* description = m.Model->DocumentationMap(DescriptionId).Find(price);
    ASSERT_TRUE(description);
    ASSERT_TRUE(description->Find(m.English()));
    // One of the two blanks after "_" goes.
    EXPECT_EQ(XkDocumentationPlainText(*description->Find(m.English())),
        QStringLiteral("Price of one item.\n Set once a year."));
    const XkTextDocument* neutral = description->Find(*m.Model->SymbolTable().Locales().Neutral());
    ASSERT_TRUE(neutral);
    EXPECT_EQ(XkDocumentationPlainText(*neutral), QStringLiteral("Neutral"));
    const XkDocumentation* note = m.Model->DocumentationMap(DesignNoteId).Find(price);
    ASSERT_TRUE(note && note->Find(m.English()));
    EXPECT_EQ(XkDocumentationPlainText(*note->Find(m.English())), QStringLiteral("A note"));
}

TEST(XkEquationLoader, ALanguageLineChangesTheNamesThatFollowOnly)
{
    EquationsModel m;
    const XkLocaleInfo* before = m.Model->SymbolTable().Locales().Current();
    const QString text = QStringLiteral("version 5\nlanguage nbNO\ndef {\n\tvar Pris = 12\n}\nlanguage enGB\n");
    QVector<XkNamedObject*> created;
    ASSERT_EQ(m.Read(text, nullptr, &created), QString());
    ASSERT_EQ(created.size(), 1);
    const XkLocaleInfo* norwegian
        = m.Model->SymbolTable().Locales().Find(XkLocaleId(QStringLiteral("nb"), QString()), false);
    ASSERT_TRUE(norwegian);
    EXPECT_EQ(created.first()->GetNames(*norwegian).Text(NameForm), QStringLiteral("Pris"));
    EXPECT_EQ(m.Model->SymbolTable().Locales().Current(), before);
}

TEST(XkEquationLoader, AFlatTextBelowAComponentCreatesItsEquations)
{
    EquationsModel m;
    m.Load(QStringLiteral("Box = component\n"));
    XkNamedObject* box = m.FindAny(QStringLiteral("Box"));
    ASSERT_TRUE(box);
    QString source = QStringLiteral("Width = 3\nArea = Width *\n  Width\n");
    QTextStream stream(&source);
    QVector<XkNamedObject*> created;
    {
        XkModel::LocalChange change(*m.Model);
        created = m.Model->SymbolTable().LoadFlatEquations(stream, *box);
    }
    EXPECT_EQ(LoaderNames(created), QStringList({ "Width", "Area" }));
    for (XkNamedObject* object : created)
        EXPECT_EQ(object->Parent(), box);
}
