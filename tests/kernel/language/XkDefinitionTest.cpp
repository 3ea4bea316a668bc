// Definitions: parsing and its failures, the prolog read and written back,
// error records, and the dirty and clean protocol of the dependency graph.
#include "kernel/language/XkDefinition.h"

#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNumberTemplate.h"

#include <gtest/gtest.h>

namespace {

class Definition : public ::testing::Test
{
protected:
    Definition()
    {
        x = t.Defined(QStringLiteral("x"));
        a = t.Defined(QStringLiteral("a"));
    }

    QString Written(XkDefinition& definition) const
    {
        return definition.Text(
            t.m.english, XkNameFormat::InputDefinitionFormat(), XkNumberTemplate::Parseable(), false);
    }
    const XkDefinitionErrorInfo* Record(XkDefinedTestObject* object)
    {
        XkNamedObjectErrorInfo* records = t.m.model.ErrorInfo().Find(object);
        return records ? records->Find(&object->Def) : nullptr;
    }

    XkDefinitionTestModel t;
    XkDefinedTestObject* x = nullptr;
    XkDefinedTestObject* a = nullptr;
};

// A definition with no owner-level text: made dirty and clean by hand.
class Graph : public Definition
{
protected:
    XkTokenTestDefinition& Node(const char* name) { return t.Defined(QString::fromUtf8(name))->Def; }
};

} // namespace

TEST_F(Definition, EmptyTextGivesTwoEndTokensAndALexerErrorKeepsTheOldTokens)
{
    x->Def.SetText(QString(), t.m.english, ParseStored);
    ASSERT_EQ(x->Def.GetTokens().Count(), 2);
    EXPECT_EQ(x->Def.GetTokens().At(0).Type(), XkToken::EndToken);
    EXPECT_EQ(x->Def.GetTokens().At(1).Type(), XkToken::EndToken);

    x->Def.SetText(QStringLiteral("a + a"), t.m.english, ParseStored);
    const XkTokens before = x->Def.GetTokens();
    EXPECT_EQ(before.Count(), 4);
    EXPECT_TRUE(x->Def.TestFlag(XkDefinition::Parsed));
    EXPECT_TRUE(x->Def.Sources().contains(&a->Def));
    EXPECT_THROW(x->Def.SetText(QStringLiteral("a + \"open"), t.m.english, ParseStored), XkParser::Exception);
    EXPECT_EQ(x->Def.GetTokens().Rep(), before.Rep());
    EXPECT_FALSE(x->Def.TestFlag(XkDefinition::Parsed));
}

TEST_F(Definition, PrologErrors)
{
    const struct
    {
        const char* text;
        XkParseType type;
        const char* message;
    } cases[] = {
        { "in : 3 in : 4 a", ParseStored, "Parameter cannot be number 3 and 4 at the same time." },
        { "in : 255 a", ParseStored, "Subscript out of range." },
        { "in : 0 a", ParseStored, "Subscript out of range." },
        { "out return a", ParseStored, "Parameter type already defined." },
        { "in out a", ParseStored, "Parameter type already defined." },
        { "optional a", ParseStored, "optional must be used together with in." },
        { "function a", ParseInput, "Cannot create functions explicitly." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            x->Def.SetText(QString::fromUtf8(c.text), t.m.english, c.type);
            ADD_FAILURE() << "no exception";
        } catch (const XkCompilerException& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
        }
    }
}

TEST_F(Definition, PrologIsStoredRemovedAndWrittenBack)
{
    x->Def.SetText(QStringLiteral("in : 3 in : 3 a"), t.m.english, ParseStored);
    EXPECT_EQ(x->Def.GetOwnerInterface().Number, 3);

    x->Def.SetText(QStringLiteral("optional in : 2 a"), t.m.english, ParseStored);
    const XkDefinition::OwnerInterface settings = x->Def.GetOwnerInterface();
    EXPECT_EQ(settings.ParameterType, int(InputComponentParameter));
    EXPECT_EQ(settings.Number, 2);
    EXPECT_TRUE(settings.Optional);
    EXPECT_TRUE(x->Def.TestFlag(XkDefinition::DefinitionChanged));
    EXPECT_EQ(x->Def.GetTokens().Count(), 2) << "the prolog left the tokens";
    EXPECT_EQ(Written(x->Def), QStringLiteral("optional in:2 a"));

    // "return out" stays a return value.
    x->Def.SetText(QStringLiteral("return out a"), t.m.english, ParseStored);
    EXPECT_EQ(Written(x->Def), QStringLiteral("return a"));
}

TEST_F(Definition, UnreadableStoredTextIsRecordedNotSwallowed)
{
    x->Def.SetUnparsedText(QStringLiteral("a + \"open"), t.m.english);
    x->Def.ParseUnparsedText();
    EXPECT_EQ(x->Def.GetTokens().At(0).Type(), XkToken::UnparsedToken);
    const XkDefinitionErrorInfo* record = Record(x);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->Message().isEmpty());
    EXPECT_TRUE(record->IsError());

    x->Def.SetUnparsedText(QStringLiteral("a"), t.m.english);
    EXPECT_EQ(Record(x), nullptr);
    x->Def.ParseUnparsedText();
    EXPECT_EQ(x->Def.GetTokens().At(0).ObjectPtr(), a);
}

TEST_F(Definition, RuntimeRecordsOncePerDefinition)
{
    x->Def.AddSubscriptErrorInfo(4);
    x->Def.AddSubscriptErrorInfo(5);
    const XkDefinitionErrorInfo* record = Record(x);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Message(), QStringLiteral("Subscript out of range."));
    EXPECT_EQ(record->Category(), quint32(XkDefinitionErrorInfo::SubscriptError));

    x->SetFlag(XkNamedObject::c_TemplateChild, true);
    a->SetFlag(XkNamedObject::c_TemplateChild, true);
    a->Def.AddErrorInfo(XkDefinitionErrorInfo(&a->Def, QStringLiteral("no"), {}, false));
    EXPECT_FALSE(a->Def.TestFlag(XkDefinition::HasErrorInfo));
    EXPECT_EQ(Record(a), nullptr);
}

TEST_F(Definition, WriterThatRunsFullIsMarkedTruncated)
{
    x->Def.SetText(QStringLiteral("a + a + a + a"), t.m.english, ParseStored);
    XkDefinitionWriter writer;
    writer.Limit = 5;
    x->Def.WriteDefinition(writer, XkNameFormat::InputDefinitionFormat(), -1);
    EXPECT_TRUE(writer.Truncated);
    EXPECT_TRUE(writer.Text.endsWith(QChar(0x2026)));
}

TEST_F(Graph, DiamondSinkWaitsForBothSourcesAndRefreshesOnce)
{
    XkTokenTestDefinition& p = Node("p");
    XkTokenTestDefinition& q = Node("q");
    XkTokenTestDefinition& r = Node("r");
    XkTokenTestDefinition& s = Node("s");
    q.AddSource(p);
    r.AddSource(p);
    s.AddSource(q);
    s.AddSource(r);
    p.ChangesDefinition = true;
    q.ChangesDefinition = true;
    r.ChangesDefinition = true;

    p.BecomeDirty();
    EXPECT_EQ(q.DirtyCount(), 1);
    EXPECT_EQ(s.DirtyCount(), 2);
    p.BecomeClean(XkDefinition::TokensChanged);
    EXPECT_EQ(p.Refreshed, 1);
    EXPECT_EQ(q.Refreshed, 1);
    EXPECT_EQ(r.Refreshed, 1);
    EXPECT_EQ(s.Refreshed, 1);
    EXPECT_EQ(s.DirtyCount(), 0);

    // A clean without a reason refreshes nobody downstream.
    p.ChangesDefinition = false;
    p.BecomeDirty();
    p.BecomeClean(0);
    EXPECT_EQ(p.Refreshed, 1);
    EXPECT_EQ(s.Refreshed, 1);
}

TEST_F(Graph, AHorizonChangeReachesTheDirectSinksOnly)
{
    XkTokenTestDefinition& p = Node("p");
    XkTokenTestDefinition& q = Node("q");
    XkTokenTestDefinition& r = Node("r");
    XkTokenTestDefinition& s = Node("s");
    q.AddSource(p);
    r.AddSource(p);
    s.AddSource(q);
    p.SinksOnHorizonChanged();
    EXPECT_EQ(p.HorizonChanges, 0);
    EXPECT_EQ(q.HorizonChanges, 1);
    EXPECT_EQ(r.HorizonChanges, 1);
    EXPECT_EQ(s.HorizonChanges, 0);
}

TEST_F(Graph, EdgesMirrorAndASelfEdgeIsNeverMade)
{
    XkTokenTestDefinition& p = Node("p");
    XkTokenTestDefinition& q = Node("q");
    p.AddSource(p);
    EXPECT_TRUE(p.Sources().isEmpty());

    // A dirty source makes its new sink dirty; removing it cleans the sink.
    p.BecomeDirty();
    q.AddSource(p);
    EXPECT_EQ(q.DirtyCount(), 1);
    EXPECT_TRUE(p.Sinks().contains(&q));
    q.RemoveSource(p);
    EXPECT_EQ(q.DirtyCount(), 0);
    EXPECT_EQ(q.Refreshed, 1);
    EXPECT_FALSE(p.Sinks().contains(&q));
}

TEST_F(Graph, CycleIsBrokenWithARecordAndTheOtherEndRefreshes)
{
    XkTokenTestDefinition& p = Node("p");
    XkTokenTestDefinition& q = Node("q");
    p.AddSource(q);
    q.AddSource(p);
    p.BecomeDirty();
    EXPECT_EQ(p.DirtyCount(), 1);
    EXPECT_EQ(q.DirtyCount(), 1);

    p.BreakIfCircle();
    EXPECT_TRUE(p.TestFlag(XkDefinition::Invalid));
    EXPECT_EQ(p.DirtyCount(), 0);
    EXPECT_EQ(q.DirtyCount(), 0);
    EXPECT_EQ(q.Refreshed, 1);
    const XkNamedObjectErrorInfo* records = t.m.model.ErrorInfo().Find(&p.Owner());
    ASSERT_NE(records, nullptr);
    ASSERT_NE(records->Find(&p), nullptr);
    EXPECT_EQ(records->Find(&p)->Message(), QStringLiteral("Circular definition."));
}

TEST_F(Graph, AddingADirtySourceWhileCompilingRestarts)
{
    XkTokenTestDefinition& source = Node("source");
    XkTokenTestDefinition& compiling = Node("compiling");
    XkTokenTestDefinition& clean = Node("clean");
    compiling.AddSourceRestartIfDirty(clean);
    EXPECT_EQ(compiling.DirtyCount(), 0);
    source.BecomeDirty();
    EXPECT_THROW(compiling.AddSourceRestartIfDirty(source), XkRestartCompilationException);
    EXPECT_EQ(compiling.DirtyCount(), 1);
}

TEST_F(Graph, WalkOverACycleVisitsEachDefinitionOnce)
{
    XkTokenTestDefinition& p = Node("p");
    XkTokenTestDefinition& q = Node("q");
    XkTokenTestDefinition& r = Node("r");
    p.AddSource(q);
    q.AddSource(r);
    r.AddSource(p);
    struct Recorder : XkDefinition::DefinitionVisitor
    {
        bool WantsVisit(XkDefinition&) override { return true; }
        void Visit(XkDefinition& definition, XkDefinition* from) override
        {
            Calls.append(qMakePair(&definition, from));
        }
        QList<QPair<XkDefinition*, XkDefinition*>> Calls;
    } recorder;
    p.VisitSourcesAndSelf(recorder);
    // r closes the cycle back to p: p is reported from r, then every
    // definition once as the walk unwinds.
    EXPECT_EQ(recorder.Calls.size(), 4);
    EXPECT_TRUE(recorder.Calls.contains(qMakePair(static_cast<XkDefinition*>(&p), static_cast<XkDefinition*>(&r))));
    EXPECT_EQ(recorder.Visited.size(), 3);
}

TEST_F(Definition, LeavingOutThePrologWritesTheEquationAlone)
{
    const auto text = [&](bool omitProlog) {
        return x->Def.Text(t.m.english, XkNameFormat::InputDefinitionFormat(), XkNumberTemplate::Parseable(), omitProlog);
    };
    x->Def.SetText(QStringLiteral("a + a"), t.m.english, ParseStored);
    EXPECT_EQ(text(true), QStringLiteral("a + a"));
    EXPECT_EQ(text(false), QStringLiteral("a + a"));
    x->Def.SetText(QStringLiteral("optional in : 2 a*2"), t.m.english, ParseInput);
    EXPECT_EQ(text(true), QStringLiteral("a*2"));
    EXPECT_EQ(text(false), QStringLiteral("optional in:2 a*2"));
    // A text still to be read carries its own prolog: the settings of the
    // last parse are not written before it.
    x->Def.SetUnparsedText(QStringLiteral("return a + 1"), t.m.english);
    EXPECT_EQ(text(false), QStringLiteral("return a + 1"));
}
