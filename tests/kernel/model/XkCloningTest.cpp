// Clones, templates and component instances: which kinds have copies in
// clones, the lookups between clones and their originals, bringing a clone's
// children in line with its source, carrying an original's changes to its
// instances, and the mutated and extra marks.
#include "XkTypedTextTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/model/XkCloneCommands.h"

#include <gtest/gtest.h>

namespace {
// An object of any kind with a token definition; a component answers the
// source it was given. Clones join the fixture's objects so that they go
// before the model.
class CloningTestObject : public XkDefinedTestObject
{
public:
    CloningTestObject(
        XkModel& model, int kind, XkNamedObject* parent, std::vector<std::unique_ptr<XkNamedObject>>& keeper)
        : XkDefinedTestObject(model, kind, parent)
        , m_Kind(kind)
        , m_Keeper(keeper)
    { }
    int ObjectType() const override { return m_Kind; }
    XkNamedObject* ComponentSourcePtr() const override { return source; }
    bool RawCanSetDefinitionText() const override { return true; }
    XkNamedObject* Clone(XkNamedObject& parent) const override
    {
        auto* clone = new CloningTestObject(*parent.Model(), m_Kind, &parent, m_Keeper);
        m_Keeper.emplace_back(clone);
        clone->SetNames(Names(), AllowNameConflict);
        clone->SetFlag(c_ComponentFunction, TestFlag(c_ComponentFunction));
        ++cloned;
        return clone;
    }

    XkNamedObject* source = nullptr;
    // Only for an object made to answer an unforeseen kind.
    void ForceKind(int kind) { m_Kind = kind; }
    static inline int cloned = 0;

private:
    int m_Kind;
    std::vector<std::unique_ptr<XkNamedObject>>& m_Keeper;
};

// Does what the term of a clone's definition that names its source does:
// passes the source's announcements on to the clone.
class CloningForwarder : public XkNamedObjectSink
{
public:
    CloningForwarder(XkNamedObject& source, XkNamedObject& clone)
        : XkNamedObjectSink(source)
        , m_Clone(clone)
    { }
    void OnSourceDestroyed() override { LeaveSource(); }
    void OnComponentChildDefinitionChanged(
        const QList<const XkNamedObject*>& path, const NotifyDefinitionFun& notify) override
    {
        m_Clone.OnComponentChildDefinitionChanged(path, notify);
    }
    void OnComponentResync() override { m_Clone.OnComponentResync(); }

private:
    XkNamedObject& m_Clone;
};

// Records which instance objects a change reached, with the flag it came with.
class CloningRecorder : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    CloningRecorder(XkDefinition& changed, bool cloneIfNotFound = false)
        : NotifyDefinitionFun(changed)
        , m_CloneIfNotFound(cloneIfNotFound)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override
    {
        reached.append(&instanceDefinition.Owner());
        instances.append(Instance());
        flags.append(justCloned);
    }
    bool CloneIfNotFound() const override { return m_CloneIfNotFound; }

    mutable QList<XkNamedObject*> reached;
    mutable QList<XkNamedObject*> instances;
    mutable QList<bool> flags;

private:
    bool m_CloneIfNotFound;
};

// Follows its source to a new object.
class CloningSymbol : public XkNamedObjectSink
{
public:
    using XkNamedObjectSink::XkNamedObjectSink;
    void OnSourceDestroyed() override { LeaveSource(); }
    bool OnSourceChanging(XkNamedObject&) override { return true; }
};

// An original component "S" and a clone "K" under the root.
class CloningFixture : public ::testing::Test
{
protected:
    CloningFixture()
    {
        source = Make(XkNamedObject::ComponentObject, &f.Root(), "S");
        clone = Make(XkNamedObject::ComponentObject, &f.Root(), "K");
        clone->source = source;
    }
    ~CloningFixture() override
    {
        sinks.clear();
        XkNamedObject::s_SyncDiagramsOnly = false;
    }

    CloningTestObject* Make(int kind, XkNamedObject* parent, const char* name, const char* text = nullptr)
    {
        auto* object = new CloningTestObject(f.Model(), kind, parent, f.made);
        f.made.emplace_back(object);
        if (name)
            object->SetName(f.English(), QString::fromUtf8(name));
        if (text)
            object->Def.SetText(QString::fromUtf8(text), f.English(), ParseInput);
        return object;
    }
    XkNamedObject* Child(XkNamedObject& parent, const char* name)
    {
        return f.Model().SymbolTable().FindChild(&parent, XkObjectName(f.English(), QString::fromUtf8(name)), true);
    }
    void Forward(XkNamedObject& from, XkNamedObject& to)
    {
        sinks.push_back(std::make_unique<CloningForwarder>(from, to));
    }
    XkUndoManager& Undo() { return f.Model().UndoManager(); }
    // Undoes (or redoes) every unit recorded since the list had count units.
    void UndoSince(qsizetype count)
    {
        while (Undo().UndoList().size() > count)
            Undo().UndoTo(nullptr);
    }
    void RedoAll()
    {
        while (!Undo().RedoList().isEmpty())
            Undo().RedoTo(nullptr);
    }

    XkTypedTextTestModel f;
    CloningTestObject* source = nullptr;
    CloningTestObject* clone = nullptr;
    std::vector<std::unique_ptr<XkNamedObjectSink>> sinks;
};
} // namespace

TEST(XkCloning, CanCloneByKind)
{
    XkTypedTextTestModel f;
    auto* object = new CloningTestObject(f.Model(), XkNamedObject::VariableObject, &f.Root(), f.made);
    f.made.emplace_back(object);
    const bool expected[XkNamedObject::c_KindCount]
        = { false, false, true, true, true, true, true, true, true, true, false, false, false, true };
    for (int kind = 0; kind < XkNamedObject::c_KindCount; ++kind) {
        SCOPED_TRACE(kind);
        object->ForceKind(kind);
        EXPECT_EQ(object->CanClone(), expected[kind]);
    }
    object->ForceKind(XkNamedObject::c_KindCount);
    try {
        object->CanClone();
        ADD_FAILURE() << "no exception";
    } catch (const XkSystemException& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("CanClone"))) << qPrintable(error.Message());
    }
    object->ForceKind(XkNamedObject::VariableObject);

    // Scenario copies and archived-model roots stay out of clones.
    object->SetFlag(XkNamedObject::c_ScenarioObject, true);
    EXPECT_FALSE(object->CanClone());
    object->SetFlag(XkNamedObject::c_ScenarioObject, false);
    object->ForceKind(XkNamedObject::SubmodelObject);
    object->SetFlag(XkNamedObject::c_ArchivedModelRoot, true);
    EXPECT_FALSE(object->CanClone());
    object->SetFlag(XkNamedObject::c_ArchivedModelRoot, false);
    object->ForceKind(XkNamedObject::VariableObject);
}

TEST_F(CloningFixture, LookupsFollowThePathOfNamesBelowTheSource)
{
    XkNamedObject* sd = Make(XkNamedObject::SubmodelObject, source, "D");
    XkNamedObject* sx = Make(XkNamedObject::VariableObject, sd, "x");
    XkNamedObject* kd = Make(XkNamedObject::SubmodelObject, clone, "D");
    XkNamedObject* kx = Make(XkNamedObject::VariableObject, kd, "x");
    XkNamedObject* extra = Make(XkNamedObject::VariableObject, kd, "only here");
    XkNamedObject* outside = Make(XkNamedObject::VariableObject, &f.Root(), "outside");

    EXPECT_EQ(clone->GetOriginalPtr(true), source);
    EXPECT_EQ(kx->GetOriginalPtr(true), sx);
    EXPECT_EQ(kx->CorrespondingOriginalPtr(), sx);
    EXPECT_EQ(kd->CorrespondingOriginalPtr(), sd);
    EXPECT_EQ(extra->GetOriginalPtr(false), nullptr); // nothing at its path
    EXPECT_EQ(outside->GetOriginalPtr(false), nullptr);
    EXPECT_EQ(kx->ComponentObjectPath(*clone), (QList<const XkNamedObject*> { kd, kx }));
    EXPECT_TRUE(clone->ComponentObjectPath(*clone).isEmpty());
    EXPECT_EQ(kd->CorrespondingChildPtr(*sx), kx);
    EXPECT_EQ(clone->CurrentComponentPtr(), clone);
    EXPECT_EQ(kx->CurrentComponentPtr(), clone);
    EXPECT_EQ(outside->CurrentComponentPtr(), nullptr);
    EXPECT_EQ(kx->EnclosingClonePtr(), clone);
    EXPECT_EQ(sx->EnclosingClonePtr(), nullptr);
    EXPECT_EQ(&kx->EnclosingComponent(), clone);
}

TEST_F(CloningFixture, NestedComponentsAndComponentFunctions)
{
    // S > F (a component function) > G (a component) > y
    XkNamedObject* function = Make(XkNamedObject::ComponentObject, source, "F");
    function->SetFlag(XkNamedObject::c_ComponentFunction, true);
    XkNamedObject* inner = Make(XkNamedObject::ComponentObject, function, "G");
    XkNamedObject* y = Make(XkNamedObject::VariableObject, inner, "y");
    EXPECT_EQ(y->FarthestEnclosingComponentPtr(), source);
    EXPECT_EQ(inner->FarthestEnclosingComponentPtr(), source);
    EXPECT_EQ(source->FarthestEnclosingComponentPtr(), nullptr);
    EXPECT_TRUE(y->IsChildOfComponentFunction());
    EXPECT_FALSE(function->IsChildOfComponentFunction());

    // A clone G inside the clone K: the outer source decides where it holds
    // the object at the path, the inner source where it does not.
    XkNamedObject* kf = Make(XkNamedObject::ComponentObject, clone, "F");
    auto* kg = Make(XkNamedObject::ComponentObject, kf, "G");
    XkNamedObject* other = Make(XkNamedObject::ComponentObject, &f.Root(), "Other");
    Make(XkNamedObject::VariableObject, other, "y");
    XkNamedObject* otherW = Make(XkNamedObject::VariableObject, other, "w");
    kg->source = other;
    XkNamedObject* ky = Make(XkNamedObject::VariableObject, kg, "y");
    XkNamedObject* kw = Make(XkNamedObject::VariableObject, kg, "w");
    EXPECT_EQ(ky->GetOriginalPtr(true), y);
    EXPECT_EQ(kw->GetOriginalPtr(true), otherW);
    EXPECT_EQ(kg->GetOriginalPtr(true), inner);
}

TEST_F(CloningFixture, SynchronizingAnEmptyCloneCopiesEverythingButComponentFunctions)
{
    XkNamedObject* a = Make(XkNamedObject::VariableObject, source, "a", "1");
    XkNamedObject* d = Make(XkNamedObject::SubmodelObject, source, "D");
    Make(XkNamedObject::VariableObject, d, "b", "2");
    Make(XkNamedObject::ComponentObject, source, "F")->SetFlag(XkNamedObject::c_ComponentFunction, true);
    Make(XkNamedObject::ReservedWordObject, source, "word");

    clone->SynchronizeChildren(*source, false);

    XkNamedObject* ka = Child(*clone, "a");
    ASSERT_NE(ka, nullptr);
    EXPECT_EQ(ka->ObjectType(), XkNamedObject::VariableObject);
    ASSERT_NE(Child(*clone, "D"), nullptr);
    EXPECT_NE(Child(*Child(*clone, "D"), "b"), nullptr);
    EXPECT_EQ(Child(*clone, "F"), nullptr);
    EXPECT_EQ(Child(*clone, "word"), nullptr);
    EXPECT_TRUE(ka->TestFlag(XkNamedObject::c_ComponentChild));
    Q_UNUSED(a);
}

TEST_F(CloningFixture, SynchronizingReplacesTextsUnlessAMutableCloneChangedThem)
{
    Make(XkNamedObject::VariableObject, source, "a", "1");
    Make(XkNamedObject::VariableObject, source, "b", "1");
    Make(XkNamedObject::VariableObject, source, "c", "1");
    XkNamedObject* ka = Make(XkNamedObject::VariableObject, clone, "a", "1");
    XkNamedObject* kb = Make(XkNamedObject::VariableObject, clone, "b", "2");
    XkNamedObject* kc = Make(XkNamedObject::VariableObject, clone, "c", "2");
    kc->SetMutated(true);
    EXPECT_TRUE(ka->SameDefinitionAsOriginal(*Child(*source, "a")));
    EXPECT_FALSE(kb->SameDefinitionAsOriginal(*Child(*source, "b")));

    clone->SynchronizeChildren(*source, true);
    EXPECT_FALSE(f.Model().HasTextCloneLater(*ka));
    EXPECT_TRUE(f.Model().HasTextCloneLater(*kb));
    EXPECT_FALSE(f.Model().HasTextCloneLater(*kc));

    // A clone that may not change anything takes every text.
    clone->SynchronizeChildren(*source, false);
    EXPECT_TRUE(f.Model().HasTextCloneLater(*ka));
    EXPECT_TRUE(f.Model().HasTextCloneLater(*kc));
}

TEST_F(CloningFixture, ExtraObjectsAreMarkedInMutableClonesAndDeletedInOthers)
{
    Make(XkNamedObject::VariableObject, source, "a");
    Make(XkNamedObject::VariableObject, clone, "a");
    XkNamedObject* extra = Make(XkNamedObject::SubmodelObject, clone, "mine");
    XkNamedObject* inner = Make(XkNamedObject::VariableObject, extra, "inner");
    XkNamedObject* extraComponent = Make(XkNamedObject::ComponentObject, clone, "my component");
    XkNamedObject* componentChild = Make(XkNamedObject::VariableObject, extraComponent, "z");
    inner->SetMutated(true);

    const qsizetype recorded = Undo().UndoList().size();
    clone->SynchronizeChildren(*source, true);
    EXPECT_TRUE(extra->Extra());
    EXPECT_TRUE(inner->Extra());
    EXPECT_FALSE(inner->Mutated());
    EXPECT_TRUE(extraComponent->Extra());
    EXPECT_FALSE(componentChild->Extra()); // a component's own children keep their marks
    EXPECT_FALSE(Child(*clone, "a")->Extra());
    UndoSince(recorded);
    EXPECT_FALSE(extra->Extra());
    EXPECT_FALSE(inner->Extra());
    EXPECT_TRUE(inner->Mutated());

    clone->SynchronizeChildren(*source, false);
    EXPECT_TRUE(extra->InDeleteSet());
    EXPECT_TRUE(extraComponent->InDeleteSet());
    EXPECT_FALSE(Child(*clone, "a")->InDeleteSet());
}

TEST_F(CloningFixture, AnObjectOfAnotherKindIsReplacedAndItsListenersFollow)
{
    Make(XkNamedObject::VariableObject, source, "a");
    XkNamedObject* stale = Make(XkNamedObject::TypeObject, clone, "a");
    sinks.push_back(std::make_unique<CloningSymbol>(*stale));
    XkNamedObjectSink* symbol = sinks.back().get();

    clone->SynchronizeChildren(*source, false);
    EXPECT_TRUE(stale->InDeleteSet());
    XkNamedObject* replacement = Child(*clone, "a");
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->ObjectType(), XkNamedObject::VariableObject);
    EXPECT_EQ(symbol->Source(), replacement);
}

TEST_F(CloningFixture, SynchronizingDiagramsOnlyKeepsTheRest)
{
    Make(XkNamedObject::DiagramObject, source, "page");
    Make(XkNamedObject::VariableObject, source, "a");
    XkNamedObject* ownPage = Make(XkNamedObject::DiagramObject, clone, "my page");
    XkNamedObject* ownVariable = Make(XkNamedObject::VariableObject, clone, "my variable");

    XkNamedObject::s_SyncDiagramsOnly = true;
    clone->SynchronizeChildren(*source, false);
    EXPECT_NE(Child(*clone, "page"), nullptr);
    EXPECT_EQ(Child(*clone, "a"), nullptr);
    EXPECT_FALSE(ownPage->InDeleteSet());
    EXPECT_TRUE(ownVariable->InDeleteSet());
}

TEST_F(CloningFixture, ChangesReachEveryInstanceOnceWithTheBlueprintRootSet)
{
    // S > N (a nested original) > x; K is S's clone and M is N's clone.
    XkNamedObject* nested = Make(XkNamedObject::ComponentObject, source, "N");
    XkNamedObject* x = Make(XkNamedObject::VariableObject, nested, "x");
    XkNamedObject* kn = Make(XkNamedObject::ComponentObject, clone, "N");
    XkNamedObject* kx = Make(XkNamedObject::VariableObject, kn, "x");
    auto* other = Make(XkNamedObject::ComponentObject, &f.Root(), "M");
    other->source = nested;
    XkNamedObject* mx = Make(XkNamedObject::VariableObject, other, "x");
    Forward(*source, *clone);
    Forward(*nested, *other);
    // A second road to M must not reach it twice.
    Forward(*nested, *other);

    struct RootRecorder : CloningRecorder
    {
        using CloningRecorder::CloningRecorder;
        void Notify(XkDefinition& instanceDefinition, bool justCloned) const override
        {
            roots.append(XkNamedObject::c_pBlueprintRoot);
            if (!instanceDefinition.Owner().TestAndSetNotified())
                CloningRecorder::Notify(instanceDefinition, justCloned);
        }
        mutable QList<XkNamedObject*> roots;
    } recorder(x->Definition());
    ++XkNamedObject::c_CloneNotificationSeq;
    x->SynchronizeInstanceDefinitions(recorder);

    EXPECT_EQ(
        QSet<XkNamedObject*>(recorder.reached.begin(), recorder.reached.end()), (QSet<XkNamedObject*> { kx, mx }));
    EXPECT_EQ(recorder.reached.size(), 2);
    EXPECT_TRUE(recorder.instances.contains(clone));
    EXPECT_TRUE(recorder.instances.contains(other));
    // The outer component's clones hear first, with the outer root set.
    EXPECT_EQ(recorder.roots.first(), source);
    EXPECT_EQ(XkNamedObject::c_pBlueprintRoot, nullptr);

    // Undo and internal changes carry nothing.
    CloningRecorder quiet(x->Definition());
    f.Model().RaiseInternalOperation();
    x->SynchronizeInstanceDefinitions(quiet);
    f.Model().LowerInternalOperation();
    EXPECT_TRUE(quiet.reached.isEmpty());
}

TEST_F(CloningFixture, AMissingInstanceObjectIsClonedOnlyWhenTheChangeAsks)
{
    XkNamedObject* d = Make(XkNamedObject::SubmodelObject, source, "D");
    XkNamedObject* x = Make(XkNamedObject::VariableObject, d, "x");
    XkNamedObject* element = Make(XkNamedObject::ElementObject, source, "e");
    Forward(*source, *clone);

    CloningRecorder plain(x->Definition());
    x->SynchronizeInstanceDefinitions(plain);
    EXPECT_TRUE(plain.reached.isEmpty());
    EXPECT_EQ(Child(*clone, "D"), nullptr);

    ++XkNamedObject::c_CloneNotificationSeq;
    CloningRecorder cloning(x->Definition(), true);
    x->SynchronizeInstanceDefinitions(cloning);
    ASSERT_EQ(cloning.reached.size(), 1);
    ASSERT_NE(Child(*clone, "D"), nullptr);
    EXPECT_EQ(cloning.reached.first(), Child(*Child(*clone, "D"), "x"));
    EXPECT_TRUE(cloning.flags.first());

    // List elements come with their list, never one by one.
    CloningRecorder elements(element->Definition(), true);
    element->SynchronizeInstanceDefinitions(elements);
    EXPECT_TRUE(elements.reached.isEmpty());
    EXPECT_EQ(Child(*clone, "e"), nullptr);

    // A library import follows nothing.
    clone->SetFlag(XkNamedObject::c_LibraryImport, true);
    ++XkNamedObject::c_CloneNotificationSeq;
    CloningRecorder imported(x->Definition(), true);
    x->SynchronizeInstanceDefinitions(imported);
    EXPECT_TRUE(imported.reached.isEmpty());
    clone->SetFlag(XkNamedObject::c_LibraryImport, false);
}

TEST_F(CloningFixture, AnInsertedChildMovesTheUsersObjectOfTheSameNameAside)
{
    clone->SetFlag(XkNamedObject::c_Mutable, true);
    XkNamedObject* mine = Make(XkNamedObject::VariableObject, clone, "n", "2");
    mine->SetExtra(true);
    Forward(*source, *clone);

    ++XkNamedObject::c_CloneNotificationSeq;
    XkNamedObject* inserted = Make(XkNamedObject::VariableObject, source, "n", "1");
    inserted->SynchronizeChildInserted();

    XkNamedObject* instance = Child(*clone, "n");
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, mine);
    EXPECT_FALSE(instance->Extra());
    EXPECT_TRUE(mine->Extra());
    EXPECT_FALSE(mine->InDeleteSet());
    EXPECT_FALSE(mine->Names().isEmpty());
    EXPECT_NE(mine->NameText(f.English(), NameForm), QStringLiteral("n"));

    // Inserting where the instance has nothing yet just clones.
    const int before = CloningTestObject::cloned;
    ++XkNamedObject::c_CloneNotificationSeq;
    Make(XkNamedObject::VariableObject, source, "fresh")->SynchronizeChildInserted();
    EXPECT_NE(Child(*clone, "fresh"), nullptr);
    EXPECT_EQ(CloningTestObject::cloned, before + 1);
}

TEST_F(CloningFixture, MarksAreUndoable)
{
    XkNamedObject* a = Make(XkNamedObject::VariableObject, clone, "a");
    const qsizetype recorded = Undo().UndoList().size();
    a->SetIsMutated(true);
    a->SetIsExtra(true);
    a->SetIsExtra(true); // unchanged: nothing recorded
    EXPECT_TRUE(a->Mutated());
    EXPECT_TRUE(a->Extra());
    EXPECT_EQ(Undo().UndoList().size(), recorded + 2);
    UndoSince(recorded);
    EXPECT_FALSE(a->Mutated());
    EXPECT_FALSE(a->Extra());
    RedoAll();
    EXPECT_TRUE(a->Mutated());
    EXPECT_TRUE(a->Extra());
}

TEST_F(CloningFixture, RestoringTakesTheOriginalsDefinitionBack)
{
    f.x.m.owner.mode = DesignMode;
    Make(XkNamedObject::VariableObject, source, "a", "1");
    XkNamedObject* ka = Make(XkNamedObject::VariableObject, clone, "a", "1");
    EXPECT_FALSE(ka->CanRestoreFromOriginal()); // the same definition
    ka->Definition().SetText(QStringLiteral("2"), f.English(), ParseInput);
    QString reason;
    EXPECT_TRUE(ka->CanSetDefinition(&reason, false, AskOwnerMode)) << qPrintable(reason);
    EXPECT_EQ(f.DefinitionText(*ka), QStringLiteral("2"));
    EXPECT_TRUE(ka->CanRestoreFromOriginal());

    ka->RestoreFromOriginal();
    EXPECT_EQ(f.DefinitionText(*ka), QStringLiteral("1"));
    EXPECT_FALSE(ka->CanRestoreFromOriginal());
}

TEST_F(CloningFixture, PlacementFlagsOverASubtree)
{
    XkNamedObject* d = Make(XkNamedObject::SubmodelObject, source, "D");
    XkNamedObject* x = Make(XkNamedObject::VariableObject, d, "x");
    x->SetComponentParameter(InputComponentParameter, 1);
    XkNamedObject::SetChildOfTemplateFun toTemplate(true, true);
    source->ModifyDecendants(toTemplate);
    EXPECT_TRUE(d->TestFlag(XkNamedObject::c_TemplateChild));
    EXPECT_TRUE(x->TestFlag(XkNamedObject::c_TemplateChild));
    EXPECT_FALSE(source->TestFlag(XkNamedObject::c_TemplateChild));
    EXPECT_EQ(x->ObjectListIdx(), CompilationList);

    XkNamedObject::SetChildOfComponentFun out(false);
    source->ModifyDecendants(out);
    EXPECT_FALSE(x->TestFlag(XkNamedObject::c_ComponentChild));
    EXPECT_EQ(x->ComponentParType(), NoComponentParameter);
}

TEST_F(CloningFixture, TheTermThatNamesTheSourcePassesItsAnnouncementsOn)
{
    XkNamedObject* x = Make(XkNamedObject::VariableObject, source, "x", "1");
    // The clone's own definition names its source; a variable naming the
    // source passes nothing on.
    clone->Def.SetText(QStringLiteral("S"), f.English(), ParseInput);
    XkNamedObject* bystander = Make(XkNamedObject::VariableObject, &f.Root(), "bystander", "S");
    ASSERT_EQ(source->GetSinks().Count(), 2);

    source->GetSinks().FireOnComponentResync();
    XkNamedObject* kx = Child(*clone, "x");
    ASSERT_NE(kx, nullptr);
    EXPECT_EQ(Child(*bystander, "x"), nullptr);

    ++XkNamedObject::c_CloneNotificationSeq;
    CloningRecorder recorder(x->Definition());
    x->SynchronizeInstanceDefinitions(recorder);
    EXPECT_EQ(recorder.reached, QList<XkNamedObject*> { kx });
    EXPECT_EQ(recorder.instances, QList<XkNamedObject*> { clone });
}

TEST_F(CloningFixture, DeletingAnOriginalsChildDeletesItsInstances)
{
    XkNamedObject* x = Make(XkNamedObject::VariableObject, source, "x");
    XkNamedObject* function = Make(XkNamedObject::ComponentObject, source, "F");
    function->SetFlag(XkNamedObject::c_ComponentFunction, true);
    XkNamedObject* kx = Make(XkNamedObject::VariableObject, clone, "x");
    XkNamedObject* kf = Make(XkNamedObject::ComponentObject, clone, "F");
    XkNamedObject* bystander = Make(XkNamedObject::VariableObject, clone, "y");
    Forward(*source, *clone);

    x->DeleteLater();
    EXPECT_TRUE(kx->InDeleteSet());
    EXPECT_FALSE(bystander->InDeleteSet());
    // Component functions live per call: their deletion is not carried.
    function->DeleteLater();
    EXPECT_FALSE(kf->InDeleteSet());
}
