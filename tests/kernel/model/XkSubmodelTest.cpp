#include "kernel/model/XkSubmodel.h"

#include "XkPredefinedTestSupport.h"

#include <gtest/gtest.h>

TEST(XkNamedSubmodel, ANewModelHasTheEightPredefinedSubmodels)
{
    XkPredefinedTestModel t;
    EXPECT_EQ(t.CountOfKind(XkNamedObject::SubmodelObject), 8);

    const struct
    {
        int id;
        int parent; // -1: none
        quint32 flags;
        const char* name; // found under the parent by this English name
    } expected[] = {
        { XkNamedSubmodel::ModelId, -1, 0x300, "model" },
        { XkNamedSubmodel::GlobalsId, XkNamedSubmodel::ModelId, 0x300, "globals" },
        { XkNamedSubmodel::ScenariosId, -1, 0x100, "scenarios" },
        { XkNamedSubmodel::NaturalConstantsId, XkNamedSubmodel::GlobalsId, 0x300, "nc" },
        { XkNamedSubmodel::BritishVolumesId, XkNamedSubmodel::GlobalsId, 0x300, "British volumes" },
        { XkNamedSubmodel::UsVolumesId, XkNamedSubmodel::GlobalsId, 0x300, "us" },
        { XkNamedSubmodel::TroyWeightsId, XkNamedSubmodel::GlobalsId, 0x300, "Troy weights" },
        { XkNamedSubmodel::UsSurveyLengthsId, XkNamedSubmodel::GlobalsId, 0x300, "su" },
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(row.name);
        XkNamedObject* submodel = t.Submodel(row.id);
        ASSERT_NE(submodel, nullptr);
        EXPECT_EQ(submodel->PredefinedId(), row.id);
        EXPECT_EQ(submodel->Flags() & 0xFFFF, row.flags);
        XkNamedObject* parent = row.parent < 0 ? nullptr : t.Submodel(row.parent);
        EXPECT_EQ(submodel->Parent(), parent);
        EXPECT_EQ(t.Child(parent, QString::fromUtf8(row.name)), submodel);
        EXPECT_FALSE(submodel->RawCanDelete());
    }
    // The natural constants have a short name and a plural only.
    XkNamedObject* constants = t.Submodel(XkNamedSubmodel::NaturalConstantsId);
    EXPECT_EQ(t.Child(t.Globals(), QStringLiteral("natural constants")), constants);
    EXPECT_TRUE(constants->NameText(t.English(), NameForm).isEmpty());
    EXPECT_EQ(constants->NameText(t.English(), ShortNameForm), QStringLiteral("nc"));
    EXPECT_EQ(
        t.Submodel(XkNamedSubmodel::ScenariosId)->NameText(t.English(), PluralNameForm), QStringLiteral("scenarios"));

    // A model whose slots are filled (a loaded one) gets nothing new.
    const int announced = int(t.owner.created.size());
    XkNamedSubmodel::Register(*t.model);
    EXPECT_EQ(int(t.owner.created.size()), announced);
    EXPECT_EQ(t.CountOfKind(XkNamedObject::SubmodelObject), 8);
}

TEST(XkNamedSubmodel, ClonesKeepOnlyTheirOwnFlagsAndNeverThePredefinedId)
{
    XkPredefinedTestModel t;
    XkModel::LocalChange change(*t.model);
    auto* root = t.Submodel(XkNamedSubmodel::ModelId);
    auto* source = new XkNamedSubmodel(*t.model, root, 0, -1);
    source->SetName(t.English(), QStringLiteral("group"));
    source->SetName(t.English(), QStringLiteral("grp"), ShortNameForm);
    auto* target = new XkNamedSubmodel(*t.model, root, 0, -1);
    target->SetName(t.English(), QStringLiteral("target"));
    const quint32 all = 0x40 | 0x80 | 0x100 | 0x200 | 0x800 | 0x1000 | 0x2000;
    source->SetFlag(all, true);
    source->SetComponentParameter(InputComponentParameter, 3);

    XkNamedObject* clone = source->Clone(*target);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Flags() & 0xFFFF, 0x3C0u);
    EXPECT_EQ(clone->PredefinedId(), -1);
    EXPECT_EQ(clone->Parent(), target);
    EXPECT_EQ(clone->NameText(t.English(), ShortNameForm), QStringLiteral("grp"));

    auto* scenarios = new XkNamedSubmodel(*t.model, target, 0, -1);
    scenarios->SetName(t.English(), QStringLiteral("copies"));
    XkNamedObject* copy = source->CloneForArchive(*scenarios);
    // The component-child mark follows the new parent when it is announced.
    EXPECT_EQ(copy->Flags() & 0xEFFF, 0x800u | 0x4000u);
    EXPECT_EQ(copy->PredefinedId(), -1);
    EXPECT_EQ(copy->ComponentParType(), InputComponentParameter);
    EXPECT_EQ(copy->ParameterNumber(), 3);
    EXPECT_EQ(copy->CreationTime(), source->CreationTime());
    EXPECT_EQ(copy->NameText(t.English(), NameForm), QStringLiteral("group"));
    EXPECT_TRUE(copy->RawCanDelete());

    // The root of a scenario is never itself a scenario object.
    auto* run = new XkNamedSubmodel(*t.model, scenarios, XkNamedObject::c_ArchivedModelRoot | 0x4000, -1);
    EXPECT_FALSE(run->TestFlag(XkNamedObject::c_ScenarioObject));
    EXPECT_TRUE(run->IsScenarioRoot());
}

TEST(XkNamedSubmodel, ListMembershipDecidesOrdinalAndWelldefinedStructure)
{
    XkPredefinedTestModel t;
    XkModel::LocalChange change(*t.model);
    auto* element = new XkNamedSubmodel(*t.model, t.Submodel(XkNamedSubmodel::ModelId), 0, -1);
    XkNamedSubmodel::SubmodelDefinition& definition = element->GetSubmodelDefinition();

    // The same ordinal again changes nothing; a new one marks the structure.
    definition.SetMark(XkDefinition::c_StructureChanged, false);
    element->SetOrdinal(XkEnumeration::Indefinite);
    EXPECT_FALSE(definition.HasMark(XkDefinition::c_StructureChanged));
    element->SetOrdinal(XkEnumeration(4));
    EXPECT_TRUE(definition.HasMark(XkDefinition::c_StructureChanged));
    EXPECT_EQ(element->ListOrder(), 4);

    EXPECT_FALSE(element->HasOrdinal()); // no list yet
    element->Attach();
    EXPECT_TRUE(element->WelldefinedStructure());
    element->Attach();
    EXPECT_EQ(element->ListMembershipCount(), 2);
    EXPECT_FALSE(element->WelldefinedStructure());
    element->Detach();
    element->Detach();
    EXPECT_EQ(element->ListMembershipCount(), 0);
    EXPECT_EQ(element->ElementTypePtr(), nullptr);
}
