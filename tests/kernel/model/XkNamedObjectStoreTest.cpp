// The named-object writer and the storing context: ids, links to scenario
// parts, which children are stored, crossed authorship, the version gates,
// and the closure of an export of scenarios.
#include "XkNamedObjectTestSupport.h"
#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/model/XkModelTags.h"
#include "kernel/model/XkNamedLabel.h"
#include "kernel/model/XkSerializeContext.h"
#include "kernel/storage/XkXmlOutputStorage.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkLogicalType.h"

#include <QBuffer>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

namespace {
using namespace XkModelTags;
using K = XkNamedObject;

struct WriterTags : XkTags
{
    WriterTags()
    {
        XkModel::Register(*this);
        Register(c_TextFormat, "Format", c_TextDocument, c_NoTag);
    }
};

struct ZipParts : XkOutputStorage::StorePart
{
    bool IsZip() const override { return true; }
};

// An explicit object (locks, imports and mutation are written for it) that
// may be a script function.
class StoredObject : public XkTestObject
{
public:
    using XkTestObject::XkTestObject;
    bool Explicit() const override { return true; }
    bool IsScriptFunction() const override { return script; }
    bool WelldefinedStructure() const override { return true; }
    bool script = false;
};

// Writes objects as XML text; the context and the part store are the
// caller's.
std::string Written(const XkNamedObject& object, XkSerializeContext* context = nullptr, bool zip = false,
    bool storeDefaults = false)
{
    WriterTags tags;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    XkOutputStorage::StorePart folder;
    ZipParts package;
    XkXmlOutputStorage storage(context, tags, zip ? static_cast<XkOutputStorage::StorePart&>(package) : folder, writer);
    storage.SetStoreDefaults(storeDefaults);
    object.Store(storage);
    writer.writeEndDocument();
    return buffer.data().trimmed().toStdString();
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Scenarios of a test: one scenario that holds no copies.
class OneScenarioArchive : public XkModelArchiveSeam
{
public:
    QList<XkNamedObject*> Scenarios() const override { return { scenario }; }
    XkNamedObject* FindCopy(XkNamedObject&, XkNamedObject&) const override { return nullptr; }
    XkNamedObject* scenario = nullptr;
};

class HomeOwner : public XkTestModelOwner
{
public:
    XkNamedDiagram* HomeNamedDiagramPtr() const override { return home; }
    XkNamedDiagram* home = nullptr;
};

class DataDefinition : public XkDefinition
{
public:
    using XkDefinition::XkDefinition;
    void Refresh() override { }
    void DerivedParse(XkParser&, XkTokens&) override { }
    void GetTokensDeep(XkTokenlist&) const override { }
    bool HasTokens() const override { return false; }
    bool HasSerializedTokens() const override { return false; }
};

class DataVariable : public StoredObject
{
public:
    DataVariable(XkModel& model, XkNamedObject* parent)
        : StoredObject(model, K::VariableObject, parent)
        , definition(*this)
    { }
    XkDefinition* DefinitionPtr() override { return &definition; }
    const XkDefinition* DefinitionPtr() const override { return &definition; }
    DataDefinition definition;
};
} // namespace

TEST(XkNamedObjectStore, AnObjectWithoutElementIdHasNoId)
{
    XkTestNamedModel m;
    XkTestObject* cash = m.Variable(m.root, QStringLiteral("Cash"));
    cash->canBecomeParent = false;
    // Without the stamps, which depend on the clock.
    XkSerializeContext context(&m.model, XkSerializeContext::Bit(OmitAuthorsAndReview));
    EXPECT_EQ(Written(*cash, &context), "<m:Variable><m:Names><m:Name>Cash</m:Name></m:Names></m:Variable>");
    cash->SetElementId(12);
    EXPECT_EQ(Written(*cash, &context), "<m:Variable Id=\"obj-12\"><m:Names><m:Name>Cash</m:Name></m:Names></m:Variable>");
}

TEST(XkNamedObjectStore, AScenarioInAPackageBecomesALink)
{
    XkTestNamedModel m;
    XkTestObject* scenario = m.Make(K::SubmodelObject, m.root, QStringLiteral("High"), K::c_ArchivedModelRoot);
    scenario->SetElementId(17);
    XkSerializeContext context(&m.model, 0);
    EXPECT_EQ(Written(*scenario, &context, true), "<m:Submodel xlink:href=\"xk/scenarios/obj_17.xml\"/>");
    ASSERT_EQ(context.DelayedScenarioParts().size(), 1);
    EXPECT_EQ(context.DelayedScenarioParts().first(), scenario);

    // Into a folder, or as the root of its own part, it is written in full.
    const std::string full = Written(*scenario, &context, false);
    EXPECT_TRUE(Contains(full, "<m:Submodel Id=\"obj-17\" xmlns:m=\"https://www.korvella.com/dataflowml.model\" "
                               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" IsScenario=\"true\" MustUpdate=\"false\""))
        << full;
    EXPECT_TRUE(Contains(full, "<m:SimulationSettings Integrator=\"Euler\"/>")) << full;
    EXPECT_EQ(context.DelayedScenarioParts().size(), 1);
}

TEST(XkNamedObjectStore, PredefinedUnitsAndVariablesAreStoredWhenUsed)
{
    XkTestNamedModel m;
    XkTestObject* globals = m.globals;
    XkTestObject* used = m.Make(K::UnitObject, globals, QStringLiteral("metre"), 0, 3);
    XkTestObject* unused = m.Make(K::UnitObject, globals, QStringLiteral("second"), 0, 4);
    m.Make(K::UnitObject, globals, QStringLiteral("widget"));
    m.Make(K::FunctionObject, globals, QStringLiteral("sin"));
    auto* script = new StoredObject(m.model, K::FunctionObject, globals);
    m.objects.emplace_back(script);
    script->script = true;
    script->SetName(m.english, QStringLiteral("myfun"));
    used->SetFlag(K::c_LoadingMark, true);

    // Outside a save no child is written.
    EXPECT_FALSE(Contains(Written(*globals), "widget"));

    XkScopedSetting<bool> saving(XkSerializable::c_NondiscardingDelete, false);
    const std::string text = Written(*globals);
    EXPECT_TRUE(Contains(text, ">metre<"));
    EXPECT_FALSE(Contains(text, ">second<"));
    EXPECT_TRUE(Contains(text, ">widget<"));
    EXPECT_FALSE(Contains(text, ">sin<"));
    EXPECT_TRUE(Contains(text, ">myfun<"));
    EXPECT_FALSE(used->TestFlag(K::c_LoadingMark));
    EXPECT_FALSE(unused->TestFlag(K::c_LoadingMark));
}

TEST(XkNamedObjectStore, CreatorAndModificatorAreCrossed)
{
    XkTestNamedModel m;
    m.owner.UndoManager().Enable(false);
    XkTestObject* cash = m.Variable(m.root, QStringLiteral("Cash"));
    cash->SetCreator(m.owner.UndoManager(), 1);
    cash->SetModificator(m.owner.UndoManager(), 2);
    const std::string text = Written(*cash);
    EXPECT_TRUE(Contains(text, "Creator=\"pers-2\" Modificator=\"pers-1\"")) << text;

    XkSerializeContext omit(&m.model, XkSerializeContext::Bit(OmitAuthorsAndReview));
    EXPECT_FALSE(Contains(Written(*cash, &omit), "Creator"));
}

TEST(XkNamedObjectStore, TheLockFollowsTheStoreVersion)
{
    XkTestNamedModel m;
    auto* automatic = new StoredObject(m.model, K::VariableObject, m.root, K::c_AutomaticLock);
    m.objects.emplace_back(automatic);
    auto* locked = new StoredObject(m.model, K::VariableObject, m.root, K::c_LockedForStructure | K::c_FullyLocked);
    m.objects.emplace_back(locked);
    EXPECT_FALSE(Contains(Written(*automatic), "Locked="));
    EXPECT_TRUE(Contains(Written(*locked), "Locked=\"On\""));
    XkScopedSetting<qint32> version(XkSerializable::c_StoreVersion, 75);
    EXPECT_FALSE(Contains(Written(*automatic), "Locked="));
    EXPECT_TRUE(Contains(Written(*locked), "Locked=\"true\"")) << Written(*locked);
}

TEST(XkNamedObjectStore, OldVersionsLeaveOutNewerUnitIds)
{
    XkTestNamedModel m;
    XkTestObject* unit = m.Make(K::UnitObject, m.globals, QStringLiteral("new unit"), 0, 156);
    EXPECT_TRUE(Contains(Written(*unit), "PredefinedId=\"156\""));
    XkScopedSetting<qint32> version(XkSerializable::c_StoreVersion, 72);
    EXPECT_FALSE(Contains(Written(*unit), "PredefinedId"));
}

TEST(XkNamedObjectStore, StoreDefaultsWritesEveryDefaultedAttribute)
{
    XkTestNamedModel m;
    auto* object = new StoredObject(m.model, K::VariableObject, m.root);
    m.objects.emplace_back(object);
    const std::string plain = Written(*object);
    EXPECT_FALSE(Contains(plain, "Mutated"));
    const std::string all = Written(*object, nullptr, false, true);
    for (const char* attribute : { "PredefinedId=\"-1\"", "Creator=\"pers-0\"", "ExportAsReadOnly=\"true\"",
             "Mutated=\"false\"", "Extra=\"false\"", "Locked=\"Off\"", "LockedChildren=\"false\"" })
        EXPECT_TRUE(Contains(all, attribute)) << attribute << " in " << all;
}

TEST(XkNamedObjectStore, ALabelWritesItsSizeAndText)
{
    XkTestNamedModel m;
    XkNamedLabel label(m.model, m.root, 0);
    label.SetSize(120, 40);
    label.Text().Acquire(m.english).SetHtml(QStringLiteral("<p>Hi</p>"));
    const std::string text = Written(label);
    EXPECT_TRUE(Contains(text, " Width=\"120\" Height=\"40\"")) << text;
    EXPECT_TRUE(Contains(text, "<m:TextDocument Format=\"xhtml\" Locale=\"en-GB\">")) << text;
}

TEST(XkSerializeContext, WithoutScenariosOnlyEverythingIsStored)
{
    XkTestNamedModel m;
    XkTestObject* cash = m.Variable(m.root, QStringLiteral("Cash"));
    XkSerializeContext context(&m.model, XkSerializeContext::Bit(OmitAuthorsAndReview));
    EXPECT_TRUE(context.Store(*cash));
    EXPECT_EQ(context.Report(), QStringList { QStringLiteral("Not storing author and review information.") });
    EXPECT_EQ(context.ModelVariables(), 0u);
    EXPECT_TRUE(context.AllowEquationsSave());
}

TEST(XkSerializeContext, ScenariosOnlyReportsWhatItStored)
{
    XkTestNamedModel m;
    XkSerializeContext context(&m.model, XkSerializeContext::Bit(ScenariosOnly));
    EXPECT_EQ(context.Report(),
        (QStringList { QStringLiteral("Document has no home diagram."),
            QStringLiteral("Not storing model symbols and links."),
            QStringLiteral("Storing scenarios and metadata needed by scenarios.") }));
    EXPECT_TRUE(context.Option(OmitSymbolsAndLinks));
    XkTestObject* cash = m.Variable(m.root, QStringLiteral("Cash"));
    EXPECT_FALSE(context.Store(*cash));
}

TEST(XkSerializeContext, AScenarioLackingAnInputLeavesNothingBehind)
{
    HomeOwner owner;
    XkElementDirectory directory;
    XkModel model(owner, directory, XkModel::NoPredefinedObjects());
    auto archive = std::make_unique<OneScenarioArchive>();
    OneScenarioArchive& scenarios = *archive;
    model.Seams().Archive = std::move(archive);
    const XkLocaleInfo& english = *model.SymbolTable().Locales().English();

    StoredObject root(model, K::SubmodelObject, nullptr, K::c_PredefinedFlags, XkSymbolTable::c_ModelSubmodel);
    model.SymbolTable().PredefinedSubmodel(XkSymbolTable::c_ModelSubmodel) = &root;
    XkNamedDiagram home(model, &root, 0);
    owner.home = &home;
    StoredObject scenario(model, K::SubmodelObject, &root, K::c_ArchivedModelRoot);
    scenario.SetName(english, QStringLiteral("High"));
    scenarios.scenario = &scenario;
    // A predefined variable the user may define is part of every export of
    // scenarios; as an input of the scenarios, each must hold its copy.
    DataVariable input(model, &root);
    input.SetName(english, QStringLiteral("Price"));
    input.definitionText = true;
    input.SetRoleInScenario(InputRoleInScenario);
    model.SymbolTable().PredefinedVariable(0) = &input;

    {
        XkScopedSetting<qint32> version(XkSerializable::c_StoreVersion, 75);
        try {
            XkSerializeContext context(&model, XkSerializeContext::Bit(ScenariosOnly));
            FAIL() << "no error";
        } catch (const XkUserException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Model object Price is missing from scenario High"));
        }
    }
    model.SymbolTable().PredefinedVariable(0) = nullptr;
    EXPECT_FALSE(input.TestFlag(K::c_LoadingMark));
    EXPECT_EQ(XkSerializable::c_StoreVersion, 99);
    EXPECT_FALSE(home.TestFlag(K::c_LoadingMark));
    EXPECT_FALSE(root.TestFlag(K::c_LoadingMark));
}

namespace {
// The role list of a game with three roles (the logical type has three
// elements).
class RoleList : public XkTestObject
{
public:
    using XkTestObject::XkTestObject;
    const XkType* ListTypePtr() const override { return XkLogicalType::NativeBase(); }
};
} // namespace

TEST(XkNamedObjectStore, ADiagramListsTheRolesThatMayViewIt)
{
    XkTestNamedModel m;
    XkNamedDiagram diagram(m.model, m.root, 0);
    EXPECT_FALSE(Contains(Written(diagram), "RoleAccess"));
    RoleList roles(m.model, K::TypeObject, m.globals);
    m.table.PredefinedType(XkNamedType::RoleListId) = &roles;
    diagram.DiagramDefinition().RawSetRoleAccess(0b101);
    const std::string text = Written(diagram);
    m.table.PredefinedType(XkNamedType::RoleListId) = nullptr;
    EXPECT_TRUE(Contains(text, "<m:RoleAccess><m:Role>0</m:Role><m:Role>2</m:Role></m:RoleAccess>")) << text;
}
