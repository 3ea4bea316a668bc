// Undo units of definition texts: set, undo and redo of main and
// sub-definition texts, the reload text, the bracket of table editing and
// the dirty/clean pair.
#include "kernel/language/XkSetTextCommand.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNumberTemplate.h"

#include <gtest/gtest.h>

namespace {

// A token definition that keeps serialised text as a single token until it
// is decoded, as stored definitions do.
class XkSetTextTestDefinition : public XkTokenTestDefinition
{
public:
    XkSetTextTestDefinition(XkNamedObject& owner, const XkDefinitionLocation& location)
        : XkTokenTestDefinition(owner)
        , m_Location(location)
    { }

    void SetSerializedText(const QString& text) override
    {
        SerializedTexts.append(text);
        SetTokens(XkTokens(*this));
        XkTokens tokens(*this);
        tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), text, XkToken::SerializedToken));
        XkTokenTestDefinition::SetTokens(tokens);
    }
    bool HasSerializedTokens() const override
    {
        return !GetTokens().IsEmpty() && GetTokens().At(0).Type() == XkToken::SerializedToken;
    }
    XkDefinitionLocation Location() const override { return m_Location; }

    QStringList SerializedTexts;

private:
    XkDefinitionLocation m_Location;
};

constexpr XkDefinitionLocation SetTextTestSubLocation(XkDefinitionLocation::Dimension, 0, 0, 1);

// A variable whose main definition has one sub-definition (dimension 1).
class XkSetTextTestObject : public XkTestObject
{
public:
    XkSetTextTestObject(XkModel& model, XkNamedObject* parent)
        : XkTestObject(model, XkNamedObject::VariableObject, parent)
        , Main(*this, XkDefinitionLocation())
        , Sub(*this, SetTextTestSubLocation)
    { }
    XkDefinition* DefinitionPtr() override { return &Main; }
    const XkDefinition* DefinitionPtr() const override { return &Main; }
    XkDefinition& Definition() override { return Main; }
    const XkDefinition& Definition() const override { return Main; }
    bool PotentialDefinitionSource() const override { return true; }
    bool HasDefinitionText() const override { return true; }
    bool RawCanSetDefinitionText() const override { return true; }

    // The main definition answers for its parts.
    class MainDefinition : public XkSetTextTestDefinition
    {
    public:
        MainDefinition(XkSetTextTestObject& owner, const XkDefinitionLocation& location)
            : XkSetTextTestDefinition(owner, location)
            , m_Object(owner)
        { }
        XkDefinition* operator[](const XkDefinitionLocation& location) override
        {
            if (location == XkDefinitionLocation())
                return this;
            return location == SetTextTestSubLocation ? &m_Object.Sub : nullptr;
        }

    private:
        XkSetTextTestObject& m_Object;
    };

    MainDefinition Main;
    XkSetTextTestDefinition Sub;
};

class SetTextCommand : public ::testing::Test
{
protected:
    SetTextCommand()
    {
        a = t.Defined(QStringLiteral("a"));
        auto object = std::make_unique<XkSetTextTestObject>(t.m.model, t.m.root);
        object->SetName(t.m.english, QStringLiteral("x"));
        x = object.get();
        t.objects.push_back(std::move(object));
    }

    XkUndoManager& Manager() { return t.m.owner.UndoManager(); }
    // Forgets what building the fixture recorded.
    void Forget() { Manager().DiscardFrom(nullptr); }
    QString Written(const XkDefinition& definition) const
    {
        return definition.Text(
            t.m.english, XkNameFormat::InputDefinitionFormat(), XkNumberTemplate::Parseable(), false);
    }
    // Parts of a definition take text through their own parse.
    void ParsePart(XkDefinition& definition, const char* text)
    {
        XkParser parser(QString::fromUtf8(text), t.m.english, &definition.Owner());
        definition.Parse(parser, ParseStored);
    }
    // Decodes serialised text left by undo, as the model's parsing pass does.
    void Decode(XkDefinition& definition)
    {
        XkDeserializeContext context(Manager());
        definition.DeserializeText(context);
    }

    XkDefinitionTestModel t;
    XkDefinedTestObject* a = nullptr;
    XkSetTextTestObject* x = nullptr;
};

} // namespace

TEST_F(SetTextCommand, UndoRestoresTheExactOldSerialisedTextAndRedoTheNewOne)
{
    x->Main.SetText(QStringLiteral("  a"), t.m.english, ParseStored);
    const QString old = XkSetTextCommand::SerializedText(*x);
    ASSERT_FALSE(old.isEmpty());
    Forget();
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit")));
        XkDefinitionCommands::SetText(x->Main, Manager(), QStringLiteral("7"), &t.m.english, ParseInput);
    }
    EXPECT_EQ(Written(x->Main), QStringLiteral("7"));
    ASSERT_EQ(Manager().UndoList().size(), 1);
    const QString changed = XkSetTextCommand::SerializedText(*x);

    Manager().UndoTo(nullptr);
    ASSERT_EQ(x->Main.SerializedTexts.size(), 1);
    EXPECT_EQ(x->Main.SerializedTexts.last(), old);
    EXPECT_TRUE(x->TestFlag(XkNamedObject::c_TextToDecode));
    Decode(x->Main);
    EXPECT_EQ(XkSetTextCommand::SerializedText(*x), old);
    EXPECT_EQ(Written(x->Main), QStringLiteral("  a"));

    Manager().RedoTo(nullptr);
    ASSERT_EQ(x->Main.SerializedTexts.size(), 2);
    EXPECT_EQ(x->Main.SerializedTexts.last(), changed);
    Decode(x->Main);
    EXPECT_EQ(Written(x->Main), QStringLiteral("7"));
    EXPECT_EQ(Manager().UndoList().size(), 1);
    EXPECT_TRUE(Manager().RedoList().isEmpty());
}

TEST_F(SetTextCommand, TypedTextIsUndoneAsTypedTextInItsLanguage)
{
    x->Main.SetText(QStringLiteral("a + 1"), t.m.english, ParseStored);
    Forget();
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit")));
        transaction.Execute(XkSetAndParseTextCommand(*x, QStringLiteral("a*a"), t.m.english));
    }
    EXPECT_EQ(Written(x->Main), QStringLiteral("a*a"));
    ASSERT_EQ(Manager().UndoList().size(), 1);
    const XkParentUndoUnit* entry = Manager().UndoList().first()->CastToParent();
    ASSERT_TRUE(entry && !entry->Children().isEmpty());
    const auto* inverse = dynamic_cast<const XkSetAndParseTextCommand*>(entry->Children().last().Get());
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(inverse->Text(), QStringLiteral("a + 1"));

    Manager().UndoTo(nullptr);
    EXPECT_EQ(Written(x->Main), QStringLiteral("a + 1"));
    EXPECT_TRUE(x->Main.SerializedTexts.isEmpty());
    Manager().RedoTo(nullptr);
    EXPECT_EQ(Written(x->Main), QStringLiteral("a*a"));
}

TEST_F(SetTextCommand, AFailedParseRollsTheTransactionBackToTheOldText)
{
    x->Main.SetText(QStringLiteral("a"), t.m.english, ParseStored);
    const QString old = XkSetTextCommand::SerializedText(*x);
    Forget();
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit")));
        XkDefinitionCommands::SetText(x->Main, Manager(), QStringLiteral("a + \"open"), &t.m.english, ParseInput);
        EXPECT_FALSE(transaction.Succeeded());
    }
    EXPECT_TRUE(Manager().UndoList().isEmpty());
    ASSERT_EQ(x->Main.SerializedTexts.size(), 1);
    EXPECT_EQ(x->Main.SerializedTexts.last(), old);
    Decode(x->Main);
    EXPECT_EQ(XkSetTextCommand::SerializedText(*x), old);
}

TEST_F(SetTextCommand, AReloadedObjectKeepsItsOldTextBehindAnEndRecord)
{
    x->Main.SetText(QStringLiteral("a"), t.m.english, ParseStored);
    const QString old = XkSetTextCommand::SerializedText(*x);
    const QString end { QChar(char16_t(XkSerializedText::EndRecord)) };
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        { QStringLiteral("x"), QStringLiteral("x") + end + old },
        { QStringLiteral("x") + end + QStringLiteral(" \n\t "), QStringLiteral("x") + end + old },
        { QStringLiteral(" \n"), QStringLiteral(" \n") + end + old },
        { QString(), QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qUtf8Printable(c.text));
        x->SetFlag(XkNamedObject::c_LoadingMark, true);
        XkSetTextCommand command(*x, c.text);
        command.Do(Manager());
        ASSERT_FALSE(x->Main.SerializedTexts.isEmpty());
        EXPECT_EQ(x->Main.SerializedTexts.last(), c.expected);
        // The undo entry restores the text from before, not the combined one.
        ASSERT_FALSE(Manager().UndoList().isEmpty());
        const auto* inverse = dynamic_cast<const XkSetTextCommand*>(Manager().UndoList().first().Get());
        ASSERT_NE(inverse, nullptr);
        EXPECT_EQ(inverse->Text(), old);
        x->Main.SetText(QStringLiteral("a"), t.m.english, ParseStored);
    }

    // Rolling back only clears the reload marks.
    x->SetFlag(XkNamedObject::c_LoadingMark | XkNamedObject::c_CreatedByLoad, true);
    XkSetTextCommand rollback(*x, QStringLiteral("x"));
    Manager().Rollback(rollback);
    EXPECT_EQ(x->Main.SerializedTexts.last(), QStringLiteral("x"));
    EXPECT_FALSE(x->TestFlag(XkNamedObject::c_LoadingMark | XkNamedObject::c_CreatedByLoad));
}

TEST_F(SetTextCommand, SubdefinitionTextIsUndoneAndRecompiledEachTime)
{
    ParsePart(x->Sub, "1");
    Forget();
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit")));
        XkDefinitionCommands::SetText(x->Sub, Manager(), QStringLiteral("a"), &t.m.english, ParseInput);
    }
    EXPECT_EQ(Written(x->Sub), QStringLiteral("a"));
    EXPECT_TRUE(x->Sub.Sources().contains(&a->Def));
    EXPECT_EQ(x->Sub.Refreshed, 1);
    EXPECT_FALSE(x->Sub.IsDirty());
    EXPECT_TRUE(x->Main.SerializedTexts.isEmpty());

    Manager().UndoTo(nullptr);
    EXPECT_EQ(Written(x->Sub), QStringLiteral("1"));
    EXPECT_FALSE(x->Sub.Sources().contains(&a->Def));
    EXPECT_EQ(x->Sub.Refreshed, 2);
    Manager().RedoTo(nullptr);
    EXPECT_EQ(Written(x->Sub), QStringLiteral("a"));
    EXPECT_EQ(x->Sub.Refreshed, 3);
}

TEST_F(SetTextCommand, TableEditingBracketRefreshesAtItsEndForwardsAndBackwards)
{
    ParsePart(x->Sub, "1");
    const quint32 reasons = XkDefinition::TokensChanged | XkDefinition::DefinitionChanged;
    Forget();
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit cells")));
        XkDefinitionCommands::BeginChangeSubdefinition(x->Sub, Manager(), reasons);
        XkDefinitionCommands::SetSubtokens(x->Sub, Manager(), QStringLiteral("2"), &t.m.english);
        EXPECT_EQ(x->Sub.Refreshed, 0);
        XkDefinitionCommands::EndChangeSubdefinition(x->Sub, Manager(), reasons);
        EXPECT_EQ(x->Sub.Refreshed, 1);
    }
    EXPECT_EQ(Written(x->Sub), QStringLiteral("2"));
    ASSERT_EQ(Manager().UndoList().size(), 1);

    Manager().UndoTo(nullptr);
    EXPECT_EQ(Written(x->Sub), QStringLiteral("1"));
    EXPECT_EQ(x->Sub.Refreshed, 2);
    EXPECT_FALSE(x->Sub.IsDirty());
    Manager().RedoTo(nullptr);
    EXPECT_EQ(Written(x->Sub), QStringLiteral("2"));
    EXPECT_EQ(x->Sub.Refreshed, 3);
}

TEST_F(SetTextCommand, DirtyCleanStepIsUndoneByItsOpposite)
{
    Forget();
    XkDefinitionCommands::BecomeDirty(x->Sub, Manager(), XkDefinition::ValueChanged);
    EXPECT_EQ(x->Sub.DirtyCount(), 1);
    Manager().UndoTo(nullptr);
    EXPECT_EQ(x->Sub.DirtyCount(), 0);
    EXPECT_EQ(x->Sub.Refreshed, 1);
    Manager().RedoTo(nullptr);
    EXPECT_EQ(x->Sub.DirtyCount(), 1);

    XkDefinitionCommands::BecomeClean(x->Sub, Manager(), XkDefinition::ValueChanged);
    EXPECT_EQ(x->Sub.DirtyCount(), 0);
    Manager().UndoTo(nullptr);
    EXPECT_EQ(x->Sub.DirtyCount(), 1);
    Manager().RedoTo(nullptr);
    EXPECT_EQ(x->Sub.DirtyCount(), 0);
}

TEST_F(SetTextCommand, ChangesReachEachInstanceOnceAndSpareMutableAndInputObjects)
{
    auto instance = std::make_unique<XkSetTextTestObject>(t.m.model, t.m.root);
    instance->SetName(t.m.english, QStringLiteral("y"));
    XkSetTextTestObject* y = instance.get();
    t.objects.push_back(std::move(instance));
    x->Main.SetText(QStringLiteral("a + 4"), t.m.english, ParseStored);
    y->Main.SetText(QStringLiteral("1"), t.m.english, ParseStored);

    Forget();
    ++XkNamedObject::c_CloneNotificationSeq;
    const XkNotifySetTextFun notify(x->Main, QString(), &t.m.english, true);
    EXPECT_FALSE(notify.Process(XkUndoManager::Undoing));
    EXPECT_FALSE(notify.Process(XkUndoManager::RollingBack));
    notify.Notify(y->Main, false);
    EXPECT_EQ(Written(y->Main), QStringLiteral("a + 4"));
    const auto entries = Manager().UndoList().size();
    EXPECT_GT(entries, 0);
    // Reached a second time in the same pass: left alone.
    notify.Notify(y->Main, false);
    EXPECT_EQ(Manager().UndoList().size(), entries);

    ParsePart(x->Sub, "a");
    ParsePart(y->Sub, "3");
    const struct
    {
        quint32 flags;
        XkComponentParType parameter;
        const char* expected;
    } cases[] = {
        { XkNamedObject::c_Mutable, NoComponentParameter, "3" },
        { 0, InputComponentParameter, "3" },
        { 0, NoComponentParameter, "a" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        x->SetFlag(XkNamedObject::c_Mutable, c.flags != 0);
        x->SetComponentParameter(c.parameter, 0);
        ++XkNamedObject::c_CloneNotificationSeq;
        XkNotifySetSubTextFun(x->Sub, QString(), &t.m.english, true, false).Notify(y->Sub, false);
        EXPECT_EQ(Written(y->Sub), QString::fromUtf8(c.expected));
    }
    x->SetComponentParameter(NoComponentParameter, 0);
}
