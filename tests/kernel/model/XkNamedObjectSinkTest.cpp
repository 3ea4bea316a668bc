// Listeners of named objects: registration, the walks and moving listeners.
#include "kernel/model/XkNamedObjectSink.h"

#include "XkNamedObjectTestSupport.h"
#include "kernel/language/XkTokens.h"

#include <gtest/gtest.h>

namespace {
using K = XkNamedObject;

// A listener that records what it hears in a shared log.
class LogSink : public XkNamedObjectSink
{
public:
    LogSink(XkNamedObject& source, QStringList& log, QString name)
        : XkNamedObjectSink(source)
        , m_Log(log)
        , m_Name(std::move(name))
    { }

    void OnSourceDestroyed() override
    {
        m_Log.append(m_Name + QStringLiteral(" destroyed"));
        if (deleteSelfOnDestroyed)
            delete this;
        else
            LeaveSource();
    }
    void OnDefinitionChanged() override
    {
        m_Log.append(m_Name);
        if (deleteSelf)
            delete this;
    }
    void OnRoleInScenarioChanged(XkRoleInScenarioType) override
    {
        m_Log.append(m_Name);
        delete victim;
        victim = nullptr;
    }
    void OnAncestorParentChanged() override { m_Log.append(m_Name); }
    void OnParentChanged(XkNamedObject*) override { m_Log.append(m_Name); }
    bool OnSourceChanging(XkNamedObject&) override { return follow; }
    bool CloneIfFunction() override { return clones-- > 0; }
    bool GetActualParameter(XkTokens&, int, bool& searchOn) override
    {
        m_Log.append(m_Name);
        searchOn = !stopSearch;
        return answer;
    }
    unsigned int VisualizationCount() const override { return 2; }

    bool deleteSelf = false;
    bool deleteSelfOnDestroyed = false;
    bool follow = true;
    bool stopSearch = false;
    bool answer = false;
    int clones = 0;
    XkNamedObjectSink* victim = nullptr;
    const QString& Name() const { return m_Name; }

private:
    QStringList& m_Log;
    QString m_Name;
};

class XkNamedObjectSinkTest : public ::testing::Test
{
protected:
    XkTestNamedModel m;
    QStringList log;
};
} // namespace

TEST_F(XkNamedObjectSinkTest, ObjectWithoutListenersAnswersNeutrally)
{
    XkTestObject* x = m.Variable(m.root, QStringLiteral("x"));
    K::Sinks& sinks = x->GetSinks();
    sinks.FireOnDefinitionChanged();
    EXPECT_EQ(sinks.VisualizationCount(), 0u);
    EXPECT_FALSE(sinks.UsesSourceAsFlow());
    QSet<XkNamedVariable*> in { nullptr };
    QSet<XkNamedVariable*> out { nullptr };
    sinks.GetLevels(in, out);
    EXPECT_TRUE(in.isEmpty() && out.isEmpty());
    unsigned int inflows = 7, outflows = 7;
    sinks.GetFlowUsage(inflows, outflows);
    EXPECT_EQ(inflows + outflows, 0u);
}

TEST_F(XkNamedObjectSinkTest, SourceDestroyedTellsSelfDeletingListenersAndEmptiesTheSet)
{
    XkTestObject* x = m.Variable(m.root, QStringLiteral("x"));
    for (const char* name : { "a", "b", "c" })
        (new LogSink(*x, log, QString::fromLatin1(name)))->deleteSelfOnDestroyed = true;
    EXPECT_EQ(x->GetSinks().VisualizationCount(), 6u);
    x->GetSinks().FireOnSourceDestroyed();
    log.sort();
    EXPECT_EQ(log, (QStringList { "a destroyed", "b destroyed", "c destroyed" }));
    EXPECT_TRUE(x->GetSinks().IsEmpty());
}

TEST_F(XkNamedObjectSinkTest, OrdinaryWalkGoesOnAfterAListenerDeletesItself)
{
    XkTestObject* x = m.Variable(m.root, QStringLiteral("x"));
    LogSink a(*x, log, QStringLiteral("a"));
    LogSink c(*x, log, QStringLiteral("c"));
    (new LogSink(*x, log, QStringLiteral("b")))->deleteSelf = true;
    x->GetSinks().FireOnDefinitionChanged();
    log.sort();
    EXPECT_EQ(log, (QStringList { "a", "b", "c" }));
    EXPECT_EQ(x->GetSinks().Count(), 2);
}

TEST_F(XkNamedObjectSinkTest, ProtectedWalkSkipsAListenerDeletedByAnother)
{
    XkTestObject* x = m.Variable(m.root, QStringLiteral("x"));
    // Every listener deletes the next one in the set's order that has not
    // been called yet; whichever runs first, its victim is never called.
    std::vector<LogSink*> sinks;
    for (const char* name : { "a", "b", "c", "d" }) {
        sinks.push_back(new LogSink(*x, log, QString::fromLatin1(name)));
        sinks.back()->deleteSelfOnDestroyed = true;
    }
    std::vector<XkNamedObjectSink*> order(x->GetSinks().Begin(), x->GetSinks().End());
    auto* first = static_cast<LogSink*>(order[0]);
    auto* second = static_cast<LogSink*>(order[1]);
    first->victim = second;
    const QString secondName = second->Name();
    x->GetSinks().FireOnRoleInScenarioChanged(InputRoleInScenario);
    EXPECT_EQ(log.size(), 3);
    EXPECT_FALSE(log.contains(secondName));
    x->GetSinks().FireOnSourceDestroyed();
}

TEST_F(XkNamedObjectSinkTest, MoveSinksLeavesARefusingListenerBehind)
{
    XkTestObject* x = m.Variable(m.root, QStringLiteral("x"));
    XkTestObject* y = m.Variable(m.root, QStringLiteral("y"));
    LogSink stays(*x, log, QStringLiteral("stays"));
    LogSink moves(*x, log, QStringLiteral("moves"));
    stays.follow = false;
    x->GetSinks().MoveSinks(*y);
    EXPECT_EQ(stays.Source(), x);
    EXPECT_EQ(moves.Source(), y);
    EXPECT_TRUE(x->GetSinks().Contains(&stays));
    EXPECT_FALSE(x->GetSinks().Contains(&moves));
    EXPECT_TRUE(y->GetSinks().Contains(&moves));
}

TEST_F(XkNamedObjectSinkTest, QueriesStopWhereTheirRulesSay)
{
    XkTestObject* x = m.Variable(m.root, QStringLiteral("x"));
    LogSink only(*x, log, QStringLiteral("a"));
    only.clones = 1;
    x->GetSinks().NotifyCloneIfFunction();
    EXPECT_EQ(only.clones, -1); // true once, then one full walk of false

    only.stopSearch = true;
    only.answer = true;
    LogSink other(*x, log, QStringLiteral("b"));
    other.stopSearch = true;
    other.answer = true;
    // The listeners never look at the tokens.
    XkTokens unread;
    EXPECT_TRUE(x->GetSinks().GetActualParameter(unread, 1));
    EXPECT_EQ(log.size(), 1); // the first asked cleared the flag
}

TEST_F(XkNamedObjectSinkTest, ListenerThatLeftEarlyIsNotRemovedAgain)
{
    XkTestObject* x = m.Variable(m.root, QStringLiteral("x"));
    auto* sink = new LogSink(*x, log, QStringLiteral("a"));
    sink->LeaveSource();
    EXPECT_EQ(sink->Source(), nullptr);
    EXPECT_TRUE(x->GetSinks().IsEmpty());
    delete sink;
    EXPECT_TRUE(x->GetSinks().IsEmpty());
}

TEST_F(XkNamedObjectSinkTest, ParentChangeReachesEveryDescendantParentsFirst)
{
    XkTestObject* parent = m.Make(K::SubmodelObject, m.root, QStringLiteral("p"));
    XkTestObject* child = m.Variable(parent, QStringLiteral("c"));
    XkTestObject* grandchild = m.Variable(child, QStringLiteral("g"));
    LogSink p(*parent, log, QStringLiteral("p"));
    LogSink c(*child, log, QStringLiteral("c"));
    LogSink g(*grandchild, log, QStringLiteral("g"));
    parent->FireOnParentChanged(m.globals);
    EXPECT_EQ(log, (QStringList { "p", "c", "g" }));
}
