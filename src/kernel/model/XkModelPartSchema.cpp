// The model part's grammar, described to a schema builder: XkModel::FillSchema
// and its two halves, the model's settings and the named objects.
#include "kernel/model/XkModel.h"

#include "kernel/model/XkModelTags.h"
#include "kernel/storage/XkSchema.h"
#include "kernel/storage/XkTags.h"

#include <initializer_list>

using namespace XkModelTags;

namespace {
const QString c_ModelNamespaceUri = QLatin1String(XkModel::c_ModelNamespace);
const QString c_TypesNamespaceUri = QStringLiteral("https://www.korvella.com/types");
const QString c_XlinkNamespaceUri = QLatin1String(XkModel::c_XlinkNamespace);
const QString c_XmlSchemaNamespaceUri = QStringLiteral("http://www.w3.org/2001/XMLSchema");

struct Child
{
    XkTag tag;
    unsigned min = 1;
    int max = 1;
};

// Declarations in the words of the grammar: names are looked up in the
// registry when each declaration is emitted, so that inherited attribute
// names resolve through their super contexts.
class ModelSchemaWriter
{
public:
    ModelSchemaWriter(XkSchema& schema, const XkTags& tags)
        : m_Schema(schema)
        , m_Tags(tags)
    { }

    // The registered element name without its "m:" prefix.
    QString Element(XkTag tag) const { return QString::fromLatin1(m_Tags.GlobalName(tag)).mid(2); }
    QString Attribute(XkTag tag) const { return QString::fromLatin1(m_Tags.Name(tag, m_Context)); }

    // An element whose content is one sequence of the children, ending in a
    // repeated choice of the members when there are any.
    void Begin(XkTag tag, const char* annotation, std::initializer_list<Child> children,
        std::initializer_list<XkTag> repeatedChoice = {})
    {
        m_Context = tag;
        m_Schema.BeginElement(Element(tag), QString::fromUtf8(annotation));
        if (children.size() == 0 && repeatedChoice.size() == 0)
            return;
        m_Schema.BeginSequence(1, 1);
        for (const Child& child : children)
            m_Schema.AddChild(Element(child.tag), child.min, child.max);
        if (repeatedChoice.size() != 0) {
            m_Schema.BeginChoice(0, -1);
            for (XkTag member : repeatedChoice)
                m_Schema.AddChild(Element(member), 1, 1);
            m_Schema.EndChoice();
        }
        m_Schema.EndSequence();
    }
    void End() { m_Schema.EndElement(); }
    void BeginEmpty(XkTag tag, const char* annotation)
    {
        m_Context = tag;
        m_Schema.BeginEmptyElement(Element(tag), QString::fromUtf8(annotation));
    }
    void EndEmpty() { m_Schema.EndEmptyElement(); }
    void BeginText(XkTag tag, XkXsd::SimpleType type, const char* annotation)
    {
        m_Context = tag;
        m_Schema.BeginSimpleElement(Element(tag), type, QString::fromUtf8(annotation));
    }
    void EndText() { m_Schema.EndSimpleElement(); }

    void Add(XkTag tag, XkXsd::SimpleType type, bool required = false)
    {
        m_Schema.AddAttribute(Attribute(tag), type, required);
    }
    void AddDefault(XkTag tag, XkXsd::SimpleType type, const char* value)
    {
        m_Schema.AddAttribute(Attribute(tag), type, QString::fromLatin1(value), false);
    }
    void AddList(XkTag tag, XkTag list) { m_Schema.AddAttribute(Attribute(tag), m_Tags.Alternatives(list), false); }
    void AddList(XkTag tag, XkTag list, const char* value)
    {
        m_Schema.AddAttribute(Attribute(tag), m_Tags.Alternatives(list), QString::fromLatin1(value), false);
    }
    // The element id every named object carries.
    void AddId() { Add(XkTags::c_IdTag, XkXsd::Id, true); }
    // Creation, modification and review.
    void AddAuthorship()
    {
        Add(c_Created, XkXsd::DateTime);
        Add(c_Modified, XkXsd::DateTime);
        Add(c_Creator, XkXsd::IdRef);
        Add(c_Modificator, XkXsd::IdRef);
        Add(c_Reviewed, XkXsd::DateTime);
        Add(c_Reviewer, XkXsd::IdRef);
        AddList(c_ReviewStatus, c_ReviewStatusList);
    }
    void AddDefinition()
    {
        Add(c_EncodedDef, XkXsd::Base64Binary);
        Add(c_Definition, XkXsd::String);
    }
    void AddMutation()
    {
        Add(c_ExportAsReadOnly, XkXsd::Boolean);
        Add(c_Mutated, XkXsd::Boolean);
        Add(c_Extra, XkXsd::Boolean);
    }
    void AddImport(bool withGrid)
    {
        Add(c_Imported, XkXsd::Boolean);
        Add(c_ImportedAsReadOnly, XkXsd::Boolean);
        Add(c_ImportAsReadOnly, XkXsd::Boolean);
        if (withGrid)
            Add(c_ImportedFromGrid, XkXsd::Boolean);
    }
    void AddScenarioOriginal()
    {
        Add(c_ScenarioOriginal, XkXsd::IdRef);
        Add(c_EncodedOrigDef, XkXsd::String);
    }
    void AddFixed(const QString& name, const QString& value)
    {
        m_Schema.AddAttribute(name, XkXsd::String, value, true);
    }
    // One of the two xlink attribute groups; the locator's href is optional.
    void AddXlinkGroup(const QString& group, const QString& type, bool hrefRequired)
    {
        m_Schema.BeginRefAttributeGroup(group);
        AddFixed(QStringLiteral("xmlns:xlink"), c_XlinkNamespaceUri);
        m_Schema.AddAttribute(QStringLiteral("xlink:href"), XkXsd::String, hrefRequired);
        AddFixed(QStringLiteral("xlink:type"), type);
        AddFixed(QStringLiteral("xlink:show"), QStringLiteral("onRequest"));
        AddFixed(QStringLiteral("xlink:actuate"), QStringLiteral("embed"));
        m_Schema.EndRefAttributeGroup();
    }

    XkSchema& Schema() { return m_Schema; }
    const XkTags& Tags() const { return m_Tags; }

private:
    XkSchema& m_Schema;
    const XkTags& m_Tags;
    XkTag m_Context = XkTags::c_NoTag;
};

// The conditional formats and the external data models describe their own
// elements; until their areas exist the data models' root is declared
// empty, so that the model's content model refers to a declared element.
void FillConditionalFormatSchema(ModelSchemaWriter&) { }

void FillDataModelSchema(ModelSchemaWriter& writer)
{
    writer.BeginEmpty(c_DataModels, "External data models");
    writer.EndEmpty();
}

const std::initializer_list<XkTag> c_ContainedObjects
    = { c_Variable, c_Unit, c_Type, c_Submodel, c_Component, c_Function, c_Label, c_Diagram };
} // namespace

void XkModel::FillSchema(XkSchema& schema, const XkTags& tags)
{
    ModelSchemaWriter writer(schema, tags);
    schema.UseDefaultNamespace(c_ModelNamespaceUri, QStringLiteral("m"));
    schema.UseNamespace(c_XlinkNamespaceUri, QStringLiteral("xlink"));
    schema.UseNamespace(c_TypesNamespaceUri, QStringLiteral("t"));
    schema.UseNamespace(c_XmlSchemaNamespaceUri, QStringLiteral("xsd"));
    schema.ImportXsd(c_TypesNamespaceUri, QStringLiteral("https://www.korvella.com/resources/schemas/1/types.xsd"));
    schema.ImportXsd(c_XlinkNamespaceUri, QStringLiteral("https://www.korvella.com/resources/schemas/1/xlink.xsd"));
    schema.AddAnnotation(QStringLiteral("Format used by text document"));
    schema.AddNotation(QStringLiteral("xhtml"), QString(), QStringLiteral("text/xhtml"));
    schema.AddRoot(writer.Element(c_Model));

    writer.Begin(c_Model, "Root of dataflow model",
        { { c_Properties, 0, 1 }, { c_Locales }, { c_Authors }, { c_Submodel, 1, 2 }, { c_ParameterVars, 0, 1 },
            { c_Links, 0, 1 }, { c_DataModels, 0, 1 } });
    writer.Add(XkTags::c_AppBuildNumberTag, XkXsd::UnsignedInt);
    writer.Add(XkTags::c_VersionTag, XkXsd::UnsignedShort);
    writer.Add(XkTags::c_ReadVersionTag, XkXsd::UnsignedShort);
    writer.Add(c_ActiveScenario, XkXsd::IdRef);
    writer.End();

    writer.Begin(c_Locales, "Locales (language and country) for names used by model", { { c_Locale, 0, -1 } });
    writer.Add(700, XkXsd::Language);
    writer.End();
    writer.BeginEmpty(c_Locale, "Locale used by model");
    writer.Add(700, XkXsd::Language);
    writer.EndEmpty();
    writer.Begin(c_Authors, "", { { c_Author, 0, -1 } });
    writer.End();
    writer.BeginText(c_Author, XkXsd::Token, "Name and ID of the author of the model");
    writer.Add(XkTags::c_IdTag, XkXsd::Id);
    writer.EndText();

    FillConditionalFormatSchema(writer);
    FillProperties(schema, tags);
    FillNamedObjects(schema, tags);
    FillDataModelSchema(writer);
}

void XkModel::FillProperties(XkSchema& schema, const XkTags& tags)
{
    ModelSchemaWriter writer(schema, tags);
    writer.Begin(c_Properties, "Properties of model",
        { { c_SensitivityOptimisationSettings, 0, -1 }, { c_UncertaintySettings, 0, -1 },
            { c_SimulationSettings, 0, -1 }, { c_RuntimeChecks, 0, -1 }, { c_GameSettings, 0, -1 } });
    writer.Add(101, XkXsd::Boolean);
    writer.AddList(100, c_CellRefModeList);
    writer.AddList(102, c_IntervalNamingList);
    writer.AddList(103, c_IntervalNamingList);
    writer.AddList(110, c_TuningNamingList, "compilation");
    writer.AddDefault(111, XkXsd::Boolean, "true");
    writer.AddDefault(105, XkXsd::Boolean, "true");
    writer.AddDefault(106, XkXsd::Boolean, "false");
    writer.AddDefault(107, XkXsd::Boolean, "true");
    writer.AddDefault(108, XkXsd::Boolean, "true");
    writer.AddDefault(109, XkXsd::Boolean, "false");
    writer.AddList(112, c_DocHorizonAdjustmentList, "Year");
    writer.AddDefault(113, XkXsd::Boolean, "true");
    writer.AddDefault(114, XkXsd::Boolean, "false");
    writer.AddDefault(115, XkXsd::Boolean, "true");
    writer.End();

    writer.BeginEmpty(c_SensitivityOptimisationSettings, "Settings for sensitivity and optimisation");
    writer.AddList(c_SensitivityMode, c_SOModeList);
    writer.Add(c_SensitivityMaxRuns, XkXsd::Short);
    writer.Add(c_SensitivityMaxResults, XkXsd::Byte);
    writer.EndEmpty();
    writer.BeginEmpty(c_UncertaintySettings, "Settings for uncertainty");
    writer.AddList(c_UncertaintyMode, c_UncertaintyModeList);
    writer.Add(c_UncertaintyMaxRuns, XkXsd::Short);
    writer.Add(c_UncertaintyMaxSamples, XkXsd::Int);
    writer.Add(c_UncertaintyFixInitialSeed, XkXsd::Boolean);
    writer.Add(c_UncertaintyInitialSeed, XkXsd::Short);
    writer.EndEmpty();
    writer.BeginEmpty(c_SimulationSettings, "Settings for simulation");
    writer.Add(c_SimulationUpdateViews, XkXsd::Boolean);
    writer.AddList(c_SimulationIntegrator, c_IntegratorList);
    writer.AddDefault(c_SimulationTempo, XkXsd::UnsignedInt, "0");
    writer.EndEmpty();
    writer.BeginEmpty(c_RuntimeChecks, "Settings for run-time checks");
    writer.AddList(100, c_DomainCheckModeList);
    writer.EndEmpty();
    writer.BeginEmpty(c_GameSettings, "Settings for network game");
    writer.Add(100, XkXsd::IdRefs);
    writer.AddList(101, c_NetworkGameTypeList);
    writer.EndEmpty();
}

void XkModel::FillNamedObjects(XkSchema& schema, const XkTags& tags)
{
    ModelSchemaWriter writer(schema, tags);
    const Child names { c_Names };
    const Child description { c_Description, 0, 1 };
    const Child note { c_Note, 0, 1 };
    const Child scenarioDescription { c_ScenarioDescription, 0, 1 };

    writer.Begin(c_Submodel, "Submodel object",
        { names, description, note, scenarioDescription, { c_SensitivityOptimisationSettings, 0, 1 },
            { c_UncertaintySettings, 0, 1 }, { c_SimulationSettings, 0, 1 } },
        c_ContainedObjects);
    writer.AddId();
    writer.AddAuthorship();
    writer.Add(c_IsScenario, XkXsd::Boolean);
    writer.Add(c_SubScenarioRoot, XkXsd::IdRef);
    writer.Add(c_MustUpdate, XkXsd::Boolean, true);
    writer.Add(c_IsReference, XkXsd::Boolean, true);
    writer.Add(c_PredefinedId, XkXsd::Short);
    writer.AddList(c_Locked, c_LockSettingList);
    writer.Add(c_LockedChildren, XkXsd::Boolean);
    writer.Add(c_Imported, XkXsd::Boolean);
    writer.Add(c_ImportedFromGrid, XkXsd::Boolean);
    writer.Add(c_ScenarioOriginal, XkXsd::IdRef);
    writer.AddFixed(QStringLiteral("xmlns:m"), c_ModelNamespaceUri);
    writer.AddXlinkGroup(QStringLiteral("xlink:locatorLink"), QStringLiteral("locator"), false);
    writer.End();

    writer.Begin(c_Component, "Component object", { names, description, note, scenarioDescription },
        c_ContainedObjects);
    writer.AddId();
    writer.Add(c_KindAttribute, XkXsd::IdRef);
    writer.AddDefinition();
    writer.AddMutation();
    writer.AddList(c_Locked, c_LockSettingList);
    writer.Add(c_LockedChildren, XkXsd::Boolean);
    writer.AddImport(false);
    writer.AddScenarioOriginal();
    writer.End();

    writer.Begin(c_Variable, "Variable object", { names, description, note, scenarioDescription },
        { c_Variable, c_Type, c_Submodel, c_Component, c_Function, c_Label, c_Diagram, c_Unit, c_Index });
    writer.AddId();
    writer.AddAuthorship();
    writer.Add(c_PredefinedId, XkXsd::Int);
    writer.Add(c_KindAttribute, XkXsd::Byte);
    writer.Add(c_Stochastic, XkXsd::Boolean);
    writer.Add(c_Volatile, XkXsd::Boolean);
    writer.AddDefinition();
    writer.Add(c_SensitivityDimCount, XkXsd::UnsignedByte);
    writer.Add(c_IntegrationOrder, XkXsd::UnsignedByte);
    writer.AddList(c_Consolidate, c_ConsolidateTypeList);
    writer.Add(c_IgnoreRuntimeErrors, XkXsd::UnsignedByte);
    writer.Add(c_InputLinkedTo, XkXsd::IdRef);
    writer.AddList(c_RoleInScenario, c_RoleInScenarioList);
    writer.AddMutation();
    writer.AddList(c_Locked, c_LockSettingList);
    writer.Add(c_LockedChildren, XkXsd::Boolean);
    writer.AddImport(true);
    writer.AddScenarioOriginal();
    writer.End();

    writer.Begin(c_Type, "Type object", { names, description, note, scenarioDescription }, { c_Type, c_Element });
    writer.AddId();
    writer.AddAuthorship();
    writer.Add(c_InputLinkedTo, XkXsd::IdRef);
    writer.Add(c_PredefinedId, XkXsd::Int);
    writer.AddList(c_RoleInScenario, c_RoleInScenarioList);
    writer.Add(c_Cardinality, XkXsd::Int);
    writer.AddDefinition();
    writer.AddMutation();
    writer.AddList(c_Locked, c_LockSettingList);
    writer.AddImport(true);
    writer.AddScenarioOriginal();
    writer.End();

    writer.Begin(c_Element, "Element object; descendant of list type", { names });
    writer.AddId();
    writer.AddAuthorship();
    writer.Add(c_PredefinedId, XkXsd::Int);
    writer.Add(c_KindAttribute, XkXsd::Int);
    writer.End();

    writer.Begin(c_Diagram, "Diagram object", { names, { c_RoleAccess, 0, 1 } });
    writer.AddId();
    writer.AddAuthorship();
    writer.Add(c_PredefinedId, XkXsd::Int);
    writer.AddList(c_Locked, c_LockSettingList);
    writer.Add(c_Imported, XkXsd::Boolean);
    writer.End();

    writer.Begin(c_Unit, "Unit object; measurement or currency", { names, description, note, scenarioDescription });
    writer.AddId();
    writer.AddAuthorship();
    writer.Add(c_InputLinkedTo, XkXsd::IdRef);
    writer.Add(c_PredefinedId, XkXsd::Int);
    writer.Add(c_KindAttribute, XkXsd::Int);
    writer.AddDefinition();
    writer.AddMutation();
    writer.AddList(c_Locked, c_LockSettingList);
    writer.AddImport(true);
    writer.AddScenarioOriginal();
    writer.End();

    writer.Begin(c_Label, "Label object", { names, { c_TextDocument, 0, -1 } });
    writer.AddId();
    writer.Add(c_Width, XkXsd::Double, true);
    writer.Add(c_Height, XkXsd::Double, true);
    writer.AddList(c_Locked, c_LockSettingList);
    writer.Add(c_Imported, XkXsd::Boolean);
    writer.End();

    writer.Begin(c_Function, "Script function object", { names, description, note });
    writer.AddId();
    writer.AddAuthorship();
    writer.Add(c_PredefinedId, XkXsd::Int);
    writer.AddList(c_Locked, c_LockSettingList);
    writer.AddDefinition();
    writer.Add(c_Imported, XkXsd::Boolean);
    writer.End();

    writer.Begin(c_Index, "Index object; array dimension subscript", { names });
    writer.AddId();
    writer.Add(c_KindAttribute, XkXsd::Int);
    writer.End();

    writer.Begin(c_Unknown, "Unknown object; representing name that is used but not yet defined", { names });
    writer.AddId();
    writer.Add(c_Imported, XkXsd::Boolean);
    writer.End();

    writer.Begin(c_Probe, "Probe object: Anonymous expression", {});
    writer.AddDefinition();
    writer.AddDefault(c_KindAttribute, XkXsd::Boolean, "false");
    writer.End();

    writer.Begin(c_Names, "Names of object", { { c_Name, 0, -1 } });
    writer.End();
    writer.BeginText(c_Name, XkXsd::Token, "Name of object in given language and form");
    writer.Add(c_NameLocale, XkXsd::Language);
    writer.AddDefault(c_Plural, XkXsd::Boolean, "false");
    writer.AddDefault(c_Abbrev, XkXsd::Boolean, "false");
    writer.AddDefault(c_Dummy, XkXsd::Boolean, "false");
    writer.EndText();

    writer.Begin(c_RoleAccess, "Access to diagram when gaming", { { c_Role, 0, -1 } });
    writer.End();
    writer.BeginText(c_Role, XkXsd::Byte, "");
    writer.EndText();

    const struct
    {
        XkTag tag;
        const char* annotation;
    } documentation[] = {
        { c_Description, "Description of object" },
        { c_Note, "Note of object" },
        { c_ScenarioDescription, "Scenario description of object" },
    };
    for (const auto& element : documentation) {
        writer.Begin(element.tag, element.annotation, { { c_TextDocument, 0, -1 } });
        writer.Add(c_DocumentWidth, XkXsd::Double, true);
        writer.Add(c_DocumentHeight, XkXsd::Double, true);
        writer.End();
    }

    writer.BeginText(c_TextDocument, XkXsd::Base64Binary,
        "Document of label, description, note, or scenario description");
    writer.AddXlinkGroup(QStringLiteral("xlink:simpleLink"), QStringLiteral("simple"), true);
    schema.AddNotationAttribute(
        writer.Attribute(c_TextFormat), tags.Alternatives(c_TextFormatList), QStringLiteral("xhtml"), false);
    writer.Add(c_GlobalLocale, XkXsd::Language);
    writer.EndText();

    writer.Begin(c_ParameterVars, "Idependant variables of analysis", { { c_ParameterVar, 0, -1 } });
    writer.End();
    writer.BeginEmpty(c_ParameterVar, "Idependant variable of analysis");
    writer.Add(700, XkXsd::IdRef);
    writer.EndEmpty();

    writer.Begin(c_Links, "Variable relationships with explicit polarity and/or weight", { { c_Link, 0, -1 } });
    writer.End();
    writer.Begin(c_Link, "Polarity and/or weight of a link from 'tail' variable to 'head' variable", {});
    writer.Add(700, XkXsd::IdRef, true);
    writer.Add(701, XkXsd::IdRef, true);
    writer.Add(100, XkXsd::Byte);
    writer.Add(101, XkXsd::UnsignedByte);
    writer.End();
}

void XkModel::FillDataSchema(XkSchema&, const XkTags&) { }
