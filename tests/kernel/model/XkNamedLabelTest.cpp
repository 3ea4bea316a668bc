// Labels as named objects: who may edit a label's text in which mode, and
// cloning.
#include "kernel/model/XkNamedLabel.h"

#include "XkNamedObjectTestSupport.h"
#include "kernel/model/XkNamedObjectServices.h"

#include <gtest/gtest.h>

namespace {
// Components and imports as the tests set them.
class LabelTestServices : public XkNamedObjectServices
{
public:
    XkNamedObject* EnclosingComponent(const XkNamedObject& object) const override { return object.Parent(); }
    bool ComponentCanModifyChild(const XkNamedObject&, const XkNamedObject&, bool) const override
    {
        return componentAllows;
    }
    bool ImportedReadOnly(const XkNamedObject&) const override { return readOnly; }
    QString LibraryName(const XkNamedObject&) const override { return QStringLiteral("Library"); }

    bool componentAllows = true;
    bool readOnly = false;
};

struct LabelFixture
{
    LabelFixture() { m.table.SetServices(&services); }
    ~LabelFixture()
    {
        labels.clear();
        m.table.SetServices(nullptr);
    }
    XkNamedLabel* Label(XkNamedObject* parent, quint32 flags = 0)
    {
        auto* label = new XkNamedLabel(m.model, parent, flags);
        labels.emplace_back(label);
        return label;
    }

    XkTestNamedModel m;
    LabelTestServices services;
    std::vector<std::unique_ptr<XkNamedObject>> labels;
};
} // namespace

TEST(XkNamedLabel, EditingDependsOnTheModeAndTheLock)
{
    const struct
    {
        int mode;
        bool locked;
        const char* reason; // null: may be edited
    } cases[] = {
        { AnalysisMode, true, "Cannot modify locked label in analysis mode" },
        { InteractiveAnalysisMode, true, "Cannot modify locked label in analysis mode" },
        { AnalysisMode, false, nullptr },
        { DesignMode, true, nullptr },
        { GameMode, false, "Cannot modify label while gaming" },
        { GameMode, true, "Cannot modify label while gaming" },
    };
    for (const auto& c : cases) {
        LabelFixture t;
        t.m.owner.mode = c.mode;
        XkNamedLabel* label = t.Label(t.m.root, c.locked ? XkNamedObject::c_LockedForStructure : 0);
        QString reason;
        EXPECT_EQ(label->CanEdit(&reason), c.reason == nullptr) << c.mode << c.locked;
        EXPECT_EQ(reason, c.reason ? QString::fromUtf8(c.reason) : QString()) << c.mode << c.locked;
        // Without a place for the reason only the answer comes back.
        EXPECT_EQ(label->CanEdit(nullptr), c.reason == nullptr);
    }
}

TEST(XkNamedLabel, ComponentsAndReadOnlyImportsRefuseEditing)
{
    LabelFixture t;
    t.m.owner.mode = DesignMode;
    XkTestObject* component = t.m.Make(XkNamedObject::ComponentObject, t.m.root, QStringLiteral("Plant"));
    XkNamedLabel* child = t.Label(component, XkNamedObject::c_ComponentChild);
    child->SetFlag(XkNamedObject::c_ComponentChild, true);
    QString reason;
    EXPECT_TRUE(child->CanEdit(&reason));
    t.services.componentAllows = false;
    EXPECT_FALSE(child->CanEdit(&reason));
    EXPECT_EQ(reason, QStringLiteral("Component Plant prevents modification to label"));

    XkNamedLabel* imported = t.Label(t.m.root);
    imported->SetFlag(XkNamedObject::c_LibraryImport, true);
    EXPECT_TRUE(imported->CanEdit(&reason));
    t.services.readOnly = true;
    EXPECT_FALSE(imported->CanEdit(&reason));
    EXPECT_EQ(reason, QStringLiteral("Object is imported as read-only from Library"));
}

TEST(XkNamedLabel, AClonedLabelTakesNamesAndLockBits)
{
    LabelFixture t;
    XkNamedLabel* label = t.Label(
        t.m.root, XkNamedObject::c_FullyLocked | XkNamedObject::c_LockedForStructure | XkNamedObject::c_ComponentChild);
    label->SetName(t.m.english, QStringLiteral("note"));
    t.labels.emplace_back(label->Clone(*t.m.globals));
    XkNamedObject* clone = t.labels.back().get();
    EXPECT_EQ(clone->ObjectType(), XkNamedObject::LabelObject);
    EXPECT_EQ(clone->Parent(), t.m.globals);
    EXPECT_EQ(clone->NameText(t.m.english, NameForm), QStringLiteral("note"));
    EXPECT_EQ(clone->Flags() & 0x3c0u, XkNamedObject::c_FullyLocked | XkNamedObject::c_LockedForStructure);
    EXPECT_FALSE(XkNamedLabel::c_Cloning);
}
