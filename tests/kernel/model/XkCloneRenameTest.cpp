// Renames carried from an original to the instances of its component, and
// extra objects of a clone that come to bear the name of an original object.
#include "kernel/model/XkCloneRename.h"

#include "XkTypedTextTestSupport.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkParser.h"

#include <gtest/gtest.h>

namespace {
// An object of any kind with a token definition and its kind's word; a
// component answers the source it was given.
class CloneRenameTestObject : public XkDefinedTestObject
{
public:
    CloneRenameTestObject(XkModel& model, int kind, XkNamedObject* parent)
        : XkDefinedTestObject(model, kind, parent)
        , m_Kind(kind)
    { }
    int ObjectType() const override { return m_Kind; }
    XkNamedObject* ComponentSourcePtr() const override { return source; }
    QString TypeName() const override
    {
        switch (m_Kind) {
        case ComponentObject:
            return QStringLiteral("component");
        case VariableObject:
            return QStringLiteral("variable");
        case DiagramObject:
            return QStringLiteral("diagram");
        default:
            return QStringLiteral("object");
        }
    }

    XkNamedObject* source = nullptr;

private:
    int m_Kind;
};

// Passes the source's announcements on to the clone, as the term of the
// clone's definition that names its source does.
class CloneRenameForwarder : public XkNamedObjectSink
{
public:
    CloneRenameForwarder(XkNamedObject& source, XkNamedObject& clone)
        : XkNamedObjectSink(source)
        , m_Clone(clone)
    { }
    void OnSourceDestroyed() override { LeaveSource(); }
    void OnComponentChildDefinitionChanged(
        const QList<const XkNamedObject*>& path, const NotifyDefinitionFun& notify) override
    {
        m_Clone.OnComponentChildDefinitionChanged(path, notify);
    }

private:
    XkNamedObject& m_Clone;
};

// Records the originals an extra object was made the instance of.
class CloneRenameExtraSink : public XkNamedObjectSink
{
public:
    using XkNamedObjectSink::XkNamedObjectSink;
    void OnSourceDestroyed() override { LeaveSource(); }
    void OnRenamingExtraToExisting(XkNamedObject& existing) override { existingObjects.append(&existing); }
    QList<XkNamedObject*> existingObjects;
};

// A source component "S" and its clone "K" under the root. Objects are made
// before the clone starts following its source, so that making them is not
// carried to the clone.
class CloneRename : public ::testing::Test
{
protected:
    CloneRename()
    {
        source = Make(XkNamedObject::ComponentObject, &f.Root(), "S");
        clone = Make(XkNamedObject::ComponentObject, &f.Root(), "K");
        clone->source = source;
    }
    ~CloneRename() override { sinks.clear(); }

    CloneRenameTestObject* Make(int kind, XkNamedObject* parent, const char* name)
    {
        auto* object = new CloneRenameTestObject(f.Model(), kind, parent);
        f.made.emplace_back(object);
        object->SetName(f.English(), QString::fromUtf8(name));
        return object;
    }
    CloneRenameTestObject* Extra(const char* name)
    {
        CloneRenameTestObject* object = Make(XkNamedObject::VariableObject, clone, name);
        object->SetExtra(true);
        object->SetMutated(true);
        return object;
    }
    void Follow() { sinks.push_back(std::make_unique<CloneRenameForwarder>(*source, *clone)); }
    XkObjectNameAndForm En(const char* text, XkNameForm form = NameForm) const
    {
        return XkObjectNameAndForm(f.English(), QString::fromUtf8(text), form);
    }
    QString Name(const XkNamedObject& object, XkNameForm form = NameForm) const
    {
        return object.NameText(f.English(), form);
    }
    // Runs the edit as one undoable step.
    template <class Edit> void Step(Edit edit)
    {
        XkTransactionCloser closer(f.Model().UndoManager());
        new XkStandardTransaction(f.Model().UndoManager(), QStringLiteral("Rename"));
        edit();
    }

    XkTypedTextTestModel f;
    CloneRenameTestObject* source = nullptr;
    CloneRenameTestObject* clone = nullptr;
    std::vector<std::unique_ptr<XkNamedObjectSink>> sinks;
};
} // namespace

TEST_F(CloneRename, EveryRenameOfAnOriginalReachesItsInstanceAndUndoRestoresBoth)
{
    CloneRenameTestObject* stock = Make(XkNamedObject::VariableObject, source, "Stock");
    CloneRenameTestObject* copy = Make(XkNamedObject::VariableObject, clone, "Stock");
    Follow();

    Step([&] { stock->SetName(En("Level"), ReportConflict); });
    EXPECT_EQ(Name(*copy), QStringLiteral("Level"));
    Step([&] { stock->SetName(En("Lv", ShortNameForm), ReportConflict); });
    EXPECT_EQ(Name(*copy, ShortNameForm), QStringLiteral("Lv"));
    Step([&] { stock->SetName(En("", ShortNameForm), ReportConflict); });
    EXPECT_EQ(Name(*copy, ShortNameForm), QString());
    f.Model().UndoManager().UndoTo(nullptr);
    EXPECT_EQ(Name(*copy, ShortNameForm), QStringLiteral("Lv"));
    f.Model().UndoManager().RedoTo(nullptr);
    EXPECT_EQ(Name(*copy, ShortNameForm), QString());
    Step([&] { stock->SetNames(XkObjectNames(f.English(), QStringLiteral("Reserve"), QStringLiteral("Rs"), {}, {})); });
    EXPECT_EQ(Name(*copy), QStringLiteral("Reserve"));
    EXPECT_EQ(Name(*copy, ShortNameForm), QStringLiteral("Rs"));
    XkObjectNameList list;
    list.append(En("Store"));
    Step([&] { stock->SetNames(list, ReportConflict); });
    EXPECT_EQ(copy->Names(), list);

    f.Model().UndoManager().UndoTo(nullptr);
    EXPECT_EQ(Name(*stock), QStringLiteral("Reserve"));
    EXPECT_EQ(Name(*copy), QStringLiteral("Reserve"));
    EXPECT_EQ(Name(*copy, ShortNameForm), QStringLiteral("Rs"));
}

TEST_F(CloneRename, AnExtraObjectUnderTheNewNameBecomesTheInstanceOrGivesWayInAMutableClone)
{
    for (const bool isMutable : { false, true }) {
        SCOPED_TRACE(isMutable ? "mutable" : "not mutable");
        const char* name = isMutable ? "Rate" : "Price";
        CloneRenameTestObject* inflow = Make(XkNamedObject::VariableObject, source, isMutable ? "Inflow" : "Outflow");
        CloneRenameTestObject* extra = Extra(name);
        CloneRenameExtraSink sink(*extra);
        clone->SetFlag(XkNamedObject::c_Mutable, isMutable);
        sinks.clear();
        Follow();

        // The clone has no counterpart of the renamed original.
        Step([&] { inflow->SetName(En(name), ReportConflict); });
        EXPECT_EQ(Name(*inflow), QString::fromUtf8(name));
        if (isMutable) {
            EXPECT_EQ(Name(*extra), QStringLiteral("Rate 2"));
            EXPECT_TRUE(extra->Extra());
            EXPECT_TRUE(sink.existingObjects.isEmpty());
        } else {
            EXPECT_EQ(Name(*extra), QStringLiteral("Price"));
            EXPECT_FALSE(extra->Extra());
            EXPECT_FALSE(extra->Mutated());
            EXPECT_EQ(sink.existingObjects, QList<XkNamedObject*>({ inflow }));
        }
    }
}

TEST_F(CloneRename, AnExtraObjectRenamedToAnOriginalsNameTakesItsPlace)
{
    CloneRenameTestObject* stock = Make(XkNamedObject::VariableObject, source, "Stock");
    stock->SetName(En("St", ShortNameForm), ReportConflict);
    stock->Def.SetText(QStringLiteral("1"), f.English(), ParseInput);
    CloneRenameTestObject* extra = Extra("x");
    extra->Def.SetText(QStringLiteral("2"), f.English(), ParseInput);
    extra->SetMutated(false);
    CloneRenameExtraSink sink(*extra);

    Step([&] { extra->SetName(En("stock"), ReportConflict); });
    EXPECT_FALSE(extra->Extra());
    EXPECT_TRUE(extra->Mutated());
    EXPECT_EQ(Name(*extra), QStringLiteral("Stock"));
    EXPECT_EQ(Name(*extra, ShortNameForm), QStringLiteral("St"));
    EXPECT_EQ(sink.existingObjects, QList<XkNamedObject*>({ stock }));
    f.Model().UndoManager().UndoTo(nullptr);
    EXPECT_TRUE(extra->Extra());
    EXPECT_EQ(Name(*extra), QStringLiteral("x"));
    f.Model().UndoManager().RedoTo(nullptr);
    EXPECT_FALSE(extra->Extra());
    EXPECT_EQ(Name(*extra, ShortNameForm), QStringLiteral("St"));
    f.Model().UndoManager().UndoTo(nullptr);

    // Skipping conflicts leaves the extra mark alone.
    extra->SetName(En("Stock"), SkipConflict);
    EXPECT_TRUE(extra->Extra());
}

TEST_F(CloneRename, AnExtraObjectMayNotTakeTheNameOfAnOriginalOfAnotherKind)
{
    Make(XkNamedObject::DiagramObject, source, "Overview");
    CloneRenameTestObject* extra = Extra("x");
    try {
        extra->SetName(En("Overview"), ReportConflict);
        FAIL() << "no exception";
    } catch (const XkParser::Exception& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("Cannot give clone of type variable the same name as an original of type diagram"));
        EXPECT_EQ(e.Start, 0);
        EXPECT_EQ(e.End, 0);
    }
    EXPECT_TRUE(extra->Extra());
}

TEST_F(CloneRename, ADiagramRenamedInAMutableCloneIsExtraUnlessTheSourceHoldsIt)
{
    Make(XkNamedObject::DiagramObject, source, "Main");
    CloneRenameTestObject* main = Make(XkNamedObject::DiagramObject, clone, "Main");
    CloneRenameTestObject* notes = Make(XkNamedObject::DiagramObject, clone, "Notes");
    main->SetExtra(true);
    clone->SetFlag(XkNamedObject::c_Mutable, true);
    // Deleted objects are kept for undo, as in normal editing.
    const bool keeping = XkSerializable::c_NondiscardingDelete;
    XkSerializable::c_NondiscardingDelete = true;
    notes->SetName(f.English(), QStringLiteral("Notes 2"));
    main->SetName(f.English(), QStringLiteral("Main view"));
    XkSerializable::c_NondiscardingDelete = keeping;
    EXPECT_TRUE(notes->Extra());
    EXPECT_FALSE(main->Extra());
}
