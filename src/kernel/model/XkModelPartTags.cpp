// The model part's tag registry: XkModel::Register.
#include "kernel/model/XkModel.h"

#include "kernel/model/XkModelTags.h"
#include "kernel/storage/XkTags.h"

using namespace XkModelTags;

namespace {
struct TagEntry
{
    XkTag tag;
    const char* name;
    XkTag context;
    XkTag super;
};

constexpr XkTag c_Global = XkTags::c_NoTag;

// Elements, with the pseudo-elements whose attributes they inherit.
constexpr TagEntry c_ModelElements[] = {
    { c_Model, "m:Model", c_Global, c_Global },
    { c_Properties, "m:Properties", c_Global, c_Global },
    { c_SensitivityOptimisationSettings, "m:SensitivityOptimisationSettings", c_Global, c_Global },
    { c_UncertaintySettings, "m:UncertaintySettings", c_Global, c_Global },
    { c_SimulationSettings, "m:SimulationSettings", c_Global, c_Global },
    { c_RuntimeChecks, "m:RuntimeChecks", c_Global, c_Global },
    { c_GameSettings, "m:GameSettings", c_Global, c_Global },
    { c_Locales, "m:Locales", c_Global, c_Global },
    { c_Locale, "m:Locale", c_Global, c_Global },
    { c_Authors, "m:Authors", c_Global, c_Global },
    { c_Author, "m:Author", c_Global, c_Global },
    { c_ParameterVars, "m:ParameterVars", c_Global, c_Global },
    { c_ParameterVar, "m:ParameterVar", c_Global, c_Global },
    { c_Links, "m:Links", c_Global, c_Global },
    { c_Link, "m:Link", c_Global, c_Global },
    { c_NamedObjectSuper, "/XkNamedObjectSuperTag/", c_Global, c_Global },
    { c_Variable, "m:Variable", c_Global, c_NamedObjectSuper },
    { c_Index, "m:Index", c_Global, c_NamedObjectSuper },
    { c_Component, "m:Component", c_Global, c_NamedObjectSuper },
    { c_Function, "m:Function", c_Global, c_NamedObjectSuper },
    { c_Label, "m:Label", c_Global, c_NamedObjectSuper },
    { c_Probe, "m:Probe", c_Global, c_NamedObjectSuper },
    { c_Diagram, "m:Diagram", c_Global, c_NamedObjectSuper },
    { c_RoleAccess, "m:RoleAccess", c_Global, c_Diagram },
    { c_Role, "m:Role", c_Global, c_RoleAccess },
    { c_Submodel, "m:Submodel", c_Global, c_NamedObjectSuper },
    { c_Temporary, "m:Temporary", c_Global, c_NamedObjectSuper },
    { c_Type, "m:Type", c_Global, c_NamedObjectSuper },
    { c_Element, "m:Element", c_Global, c_NamedObjectSuper },
    { c_Unit, "m:Unit", c_Global, c_NamedObjectSuper },
    { c_Unknown, "m:Unknown", c_Global, c_NamedObjectSuper },
    { c_Keyword, "m:Keyword", c_Global, c_NamedObjectSuper },
    { c_Names, "m:Names", c_Global, c_Global },
    { c_Name, "m:Name", c_Global, c_Global },
    { c_TextDocument, "m:TextDocument", c_Global, c_Global },
    { c_DocumentationSuper, "/DocumentationSuper/", c_Global, c_Global },
    { c_Description, "m:Description", c_Global, c_DocumentationSuper },
    { c_Note, "m:Note", c_Global, c_DocumentationSuper },
    { c_ScenarioDescription, "m:ScenarioDescription", c_Global, c_DocumentationSuper },
};

// Attributes by context.
constexpr TagEntry c_ModelAttributes[] = {
    { c_ActiveScenario, "ActiveScenario", c_Model, c_Global },
    { c_PredefinedId, "PredefinedId", c_NamedObjectSuper, c_Global },
    { c_RoleInScenario, "RoleInScenario", c_NamedObjectSuper, c_Global },
    { c_ExportAsReadOnly, "ExportAsReadOnly", c_NamedObjectSuper, c_Global },
    { c_Mutated, "Mutated", c_NamedObjectSuper, c_Global },
    { c_Extra, "Extra", c_NamedObjectSuper, c_Global },
    { c_Locked, "Locked", c_NamedObjectSuper, c_Global },
    { c_LockedChildren, "LockedChildren", c_NamedObjectSuper, c_Global },
    { c_ScenarioOriginal, "ScenarioOriginal", c_NamedObjectSuper, c_Global },
    { c_EncodedOrigDef, "EncodedOrigDef", c_NamedObjectSuper, c_Global },
    { c_ImportedAsReadOnly, "ImportedAsReadOnly", c_NamedObjectSuper, c_Global },
    { c_Imported, "Imported", c_NamedObjectSuper, c_Global },
    { c_ImportedFromGrid, "ImportedFromGrid", c_NamedObjectSuper, c_Global },
    { c_Created, "Created", c_NamedObjectSuper, c_Global },
    { c_Modified, "Modified", c_NamedObjectSuper, c_Global },
    { c_Creator, "Creator", c_NamedObjectSuper, c_Global },
    { c_Modificator, "Modificator", c_NamedObjectSuper, c_Global },
    { c_Reviewer, "Reviewer", c_NamedObjectSuper, c_Global },
    { c_Reviewed, "Reviewed", c_NamedObjectSuper, c_Global },
    { c_ReviewStatus, "ReviewStatus", c_NamedObjectSuper, c_Global },
    { c_InputLinkedTo, "InputLinkedTo", c_NamedObjectSuper, c_Global },
    { c_ImportAsReadOnly, "ImportAsReadOnly", c_NamedObjectSuper, c_Global },
    { c_EncodedDef, "EncodedDef", c_NamedObjectSuper, c_Global },
    { c_Definition, "Definition", c_NamedObjectSuper, c_Global },
    { c_KindAttribute, "DecisionMaker", c_Variable, c_Global },
    { c_Stochastic, "Stochastic", c_Variable, c_Global },
    { c_Volatile, "Volatile", c_Variable, c_Global },
    { c_SensitivityDimCount, "SensitivityDimCount", c_Variable, c_Global },
    { c_Consolidate, "Consolidate", c_Variable, c_Global },
    { c_IgnoreRuntimeErrors, "IgnoreRuntimeErrors", c_Variable, c_Global },
    { c_IntegrationOrder, "IntegrationOrder", c_Variable, c_Global },
    { c_KindAttribute, "Ordinal", c_Index, c_Global },
    { c_KindAttribute, "RoleSelection", c_Component, c_Global },
    { c_Width, "Width", c_Label, c_Global },
    { c_Height, "Height", c_Label, c_Global },
    { c_KindAttribute, "Linked", c_Probe, c_Global },
    { c_SubScenarioRoot, "SubScenarioRoot", c_Submodel, c_Global },
    { c_IsScenario, "IsScenario", c_Submodel, c_Global },
    { c_MustUpdate, "MustUpdate", c_Submodel, c_Global },
    { c_IsReference, "IsReference", c_Submodel, c_Global },
    { c_Cardinality, "Cardinality", c_Type, c_Global },
    { c_KindAttribute, "Ordinal", c_Element, c_Global },
    { c_KindAttribute, "UnitIdx", c_Unit, c_Global },
    { c_NameLocale, "Locale", c_Name, c_Global },
    { c_Plural, "Plural", c_Name, c_Global },
    { c_Abbrev, "Abbrev", c_Name, c_Global },
    { c_Dummy, "Dummy", c_Name, c_Global },
    { c_TextModified, "Modified", c_TextDocument, c_Global },
    { 100, "Polarity", c_Link, c_Global },
    { 101, "Weight", c_Link, c_Global },
    { 700, "Tail", c_Link, c_Global },
    { 701, "Head", c_Link, c_Global },
    { 700, "Current", c_Locales, c_Global },
    { 700, "LocaleName", c_Locale, c_Global },
    { 700, "Var", c_ParameterVar, c_Global },
    { c_DocumentWidth, "DocumentWidth", c_DocumentationSuper, c_Global },
    { c_DocumentHeight, "DocumentHeight", c_DocumentationSuper, c_Global },
    { 100, "CellRefMode", c_Properties, c_Global },
    { 101, "AutoEvaluate", c_Properties, c_Global },
    { 102, "UnitIntervalForm", c_Properties, c_Global },
    { 103, "OtherIntervalForm", c_Properties, c_Global },
    { 104, "ShareCode", c_Properties, c_Global },
    { 105, "ShowDiscreteAsStaircase", c_Properties, c_Global },
    { 106, "ShowHorizonAsDiscrete", c_Properties, c_Global },
    { 107, "ShortNameFunction", c_Properties, c_Global },
    { 108, "ShortNameUnit", c_Properties, c_Global },
    { 109, "ShortNameOther", c_Properties, c_Global },
    { 110, "Tuning", c_Properties, c_Global },
    { 111, "CacheAllValues", c_Properties, c_Global },
    { 112, "NewDocHorz", c_Properties, c_Global },
    { 113, "RollScenarios", c_Properties, c_Global },
    { 114, "ScenariosOnly", c_Properties, c_Global },
    { 115, "AllowCompModelVar", c_Properties, c_Global },
    { c_SensitivityMode, "Mode", c_SensitivityOptimisationSettings, c_Global },
    { c_SensitivityMaxRuns, "MaxRuns", c_SensitivityOptimisationSettings, c_Global },
    { c_SensitivityMaxResults, "MaxResults", c_SensitivityOptimisationSettings, c_Global },
    { c_UncertaintyMaxSamples, "MaxSamplesPerVariable", c_UncertaintySettings, c_Global },
    { c_UncertaintyMaxRuns, "MaxRuns", c_UncertaintySettings, c_Global },
    { c_UncertaintyFixInitialSeed, "FixInitialSeed", c_UncertaintySettings, c_Global },
    { c_UncertaintyInitialSeed, "InitialSeed", c_UncertaintySettings, c_Global },
    { c_UncertaintyMode, "Mode", c_UncertaintySettings, c_Global },
    { c_SimulationUpdateViews, "UpdateViewsDuringSimulation", c_SimulationSettings, c_Global },
    { c_SimulationIntegrator, "Integrator", c_SimulationSettings, c_Global },
    { c_SimulationTempo, "Tempo", c_SimulationSettings, c_Global },
    { 100, "Mode", c_RuntimeChecks, c_Global },
    { 100, "HomeDiagrams", c_GameSettings, c_Global },
    { 101, "Type", c_GameSettings, c_Global },
    { c_GlobalLocale, "Locale", c_Global, c_Global },
};

// Lists: the list itself (value c_NoList), then its values.
constexpr XkTag c_NoList = XkTags::c_NoTag;
struct ListEntry
{
    XkTag list;
    XkTag value;
    const char* name;
};

constexpr ListEntry c_ModelLists[] = {
    { c_SOModeList, c_NoList, "/SOModeList/" },
    { c_SOModeList, 0, "DefaultValue" },
    { c_SOModeList, 1, "Sensitivity" },
    { c_SOModeList, 2, "Optimisation" },
    { c_UncertaintyModeList, c_NoList, "/UncertaintyMode/" },
    { c_UncertaintyModeList, 0, "MeanValue" },
    { c_UncertaintyModeList, 1, "RandomValue" },
    { c_UncertaintyModeList, 2, "IdealDistribution" },
    { c_UncertaintyModeList, 3, "RandomDistribution" },
    { c_IntegratorList, c_NoList, "/Integrator/" },
    { c_IntegratorList, 0, "Euler" },
    { c_IntegratorList, 1, "RK2" },
    { c_IntegratorList, 2, "RK3" },
    { c_IntegratorList, 3, "RK4" },
    { c_CellRefModeList, c_NoList, "/CellRefMode/" },
    { c_CellRefModeList, 0, "ModeA1" },
    { c_CellRefModeList, 1, "ModeR1C1" },
    { c_DomainCheckModeList, c_NoList, "/DomainCheckMode/" },
    { c_DomainCheckModeList, 0, "Report" },
    { c_DomainCheckModeList, 1, "Silent" },
    { c_DomainCheckModeList, 2, "Off" },
    { c_NetworkGameTypeList, c_NoList, "/NetworkGameType/" },
    { c_NetworkGameTypeList, 0, "None" },
    { c_NetworkGameTypeList, 1, "Symmetric" },
    { c_NetworkGameTypeList, 2, "Asymmetric" },
    { c_RoleInScenarioList, c_NoList, "/RoleInScenario/" },
    { c_RoleInScenarioList, 0, "None" },
    { c_RoleInScenarioList, 1, "Input" },
    { c_RoleInScenarioList, 2, "Output" },
    { c_RoleInScenarioList, 3, "Structure" },
    { c_TypeFamilyList, c_NoList, "/TypeFamily/" },
    { c_TypeFamilyList, 0, "Error" },
    { c_TypeFamilyList, 1, "Mixed" },
    { c_TypeFamilyList, 2, "Integer" },
    { c_TypeFamilyList, 3, "Real" },
    { c_TypeFamilyList, 4, "String" },
    { c_TypeFamilyList, 5, "Logical" },
    { c_TypeFamilyList, 6, "List" },
    { c_TextFormatList, c_NoList, "/TextFormat/" },
    { c_TextFormatList, 0, "xhtml" },
    { c_IntervalNamingList, c_NoList, "/IntervalNaming/" },
    { c_IntervalNamingList, 0, "FromTo" },
    { c_IntervalNamingList, 1, "FromPlus" },
    { c_IntervalNamingList, 2, "Ordinal" },
    { c_ReviewStatusList, c_NoList, "/ReviewStatusList/" },
    { c_ReviewStatusList, 0, "NotReviewed" },
    { c_ReviewStatusList, 1, "Approved" },
    { c_ReviewStatusList, 2, "ApprovedWithNote" },
    { c_ReviewStatusList, 3, "NotApproved" },
    { c_TuningNamingList, c_NoList, "/TuningNaming/" },
    { c_TuningNamingList, 0, "evaluation" },
    { c_TuningNamingList, 1, "compilation" },
    { c_TuningNamingList, 2, "memory" },
    { c_ConsolidateTypeList, c_NoList, "/ConsolidateTypeList/" },
    { c_ConsolidateTypeList, 0, "None" },
    { c_ConsolidateTypeList, 1, "Sum" },
    { c_ConsolidateTypeList, 2, "Vector" },
    { c_DocHorizonAdjustmentList, c_NoList, "/DocHorizonAdjustment/" },
    { c_DocHorizonAdjustmentList, 0, "None" },
    { c_DocHorizonAdjustmentList, 1, "Year" },
    { c_DocHorizonAdjustmentList, 2, "Month" },
    { c_DocHorizonAdjustmentList, 3, "Day" },
    { c_DocHorizonAdjustmentList, 4, "eet" },
    { c_LockSettingList, c_NoList, "/LockSettingListTag/" },
    { c_LockSettingList, 0, "Off" },
    { c_LockSettingList, 1, "Stucture" },
    { c_LockSettingList, 3, "On" },
    { c_LockSettingList, 4, "Auto" },
};

// The conditional formats' and the external data models' own registrations
// belong to their areas; until those exist, their root elements hold the
// numbers so that no other part takes them.
void RegisterConditionalFormatTags(XkTags& tags)
{
    tags.Register(c_CondFmtDef, "m:CondFmtDef", c_Global, c_Global);
    tags.Register(c_CondFmtEntry, "m:CondFmtEntry", c_Global, c_Global);
    tags.Register(c_CondFmtParameter, "m:CondFmtParameter", c_Global, c_Global);
}

void RegisterDataModelTags(XkTags& tags)
{
    tags.Register(c_DataModels, "m:DataModels", c_Global, c_Global);
}
} // namespace

void XkModel::Register(XkTags& tags)
{
    for (const TagEntry& entry : c_ModelElements)
        tags.Register(entry.tag, entry.name, entry.context, entry.super);
    for (const TagEntry& entry : c_ModelAttributes)
        tags.Register(entry.tag, entry.name, entry.context, entry.super);
    for (const ListEntry& entry : c_ModelLists) {
        if (entry.value == c_NoList)
            tags.Register(entry.list, entry.name, c_Global, c_Global);
        else
            tags.Register(entry.value, entry.name, entry.list, c_Global);
    }
    RegisterConditionalFormatTags(tags);
    RegisterDataModelTags(tags);
}
