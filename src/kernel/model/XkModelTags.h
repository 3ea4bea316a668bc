// The tags of the model part: its elements, the attributes of each, and its
// lists. The numbers are the identity of a stored binary model part and the
// names that of an XML one: never renumber, never rename.
#pragma once

#include "kernel/storage/XkTags.h"

namespace XkModelTags {
// Elements.
constexpr XkTag c_Names = 4; // "m:Names"
constexpr XkTag c_Name = 5; // "m:Name"
constexpr XkTag c_Variable = 6; // "m:Variable"
constexpr XkTag c_Index = 7; // "m:Index"
constexpr XkTag c_Link = 8; // "m:Link"
constexpr XkTag c_TextDocument = 9; // "m:TextDocument"
constexpr XkTag c_Probe = 10; // "m:Probe"
constexpr XkTag c_Model = 2998; // "m:Model", the root
constexpr XkTag c_Component = 2999;
constexpr XkTag c_Function = 3000;
constexpr XkTag c_Label = 3001;
constexpr XkTag c_Diagram = 3003;
constexpr XkTag c_Submodel = 3004;
constexpr XkTag c_Temporary = 3005;
constexpr XkTag c_Type = 3006;
constexpr XkTag c_Element = 3007;
constexpr XkTag c_Unit = 3008;
constexpr XkTag c_Unknown = 3009;
constexpr XkTag c_Keyword = 3010;
constexpr XkTag c_Links = 3011;
constexpr XkTag c_SensitivityOptimisationSettings = 3012;
constexpr XkTag c_UncertaintySettings = 3015;
constexpr XkTag c_SimulationSettings = 3018;
constexpr XkTag c_GameSettings = 3021;
constexpr XkTag c_RuntimeChecks = 3022;
constexpr XkTag c_Properties = 3023;
constexpr XkTag c_Description = 3028;
constexpr XkTag c_Note = 3029;
constexpr XkTag c_ScenarioDescription = 3030;
constexpr XkTag c_Locales = 3035;
constexpr XkTag c_Locale = 3036;
constexpr XkTag c_RoleAccess = 3037;
constexpr XkTag c_Role = 3038;
constexpr XkTag c_ParameterVars = 3061;
constexpr XkTag c_ParameterVar = 3062;
constexpr XkTag c_Authors = 3063;
constexpr XkTag c_Author = 3064;
// Elements of the conditional formats and the external data models, which
// share the model part's schema.
constexpr XkTag c_CondFmtDef = 3065;
constexpr XkTag c_CondFmtEntry = 3066;
constexpr XkTag c_CondFmtParameter = 3067;
constexpr XkTag c_DataModels = 3068;

// The super contexts: the attributes of every named object and of the three
// documentation elements.
constexpr XkTag c_NamedObjectSuper = 16384; // "/XkNamedObjectSuperTag/"
constexpr XkTag c_DocumentationSuper = 16394; // "/DocumentationSuper/"

// Attributes of every named object (context c_NamedObjectSuper).
constexpr XkTag c_PredefinedId = 100;
constexpr XkTag c_RoleInScenario = 101;
constexpr XkTag c_ExportAsReadOnly = 102;
constexpr XkTag c_Mutated = 103;
constexpr XkTag c_Extra = 104;
constexpr XkTag c_Locked = 105;
constexpr XkTag c_LockedChildren = 106;
constexpr XkTag c_ScenarioOriginal = 107;
constexpr XkTag c_EncodedOrigDef = 108;
constexpr XkTag c_ImportedAsReadOnly = 109;
constexpr XkTag c_Imported = 110;
constexpr XkTag c_ImportedFromGrid = 111;
constexpr XkTag c_Created = 114;
constexpr XkTag c_Modified = 115;
constexpr XkTag c_Creator = 116;
constexpr XkTag c_Modificator = 117;
constexpr XkTag c_Reviewer = 118;
constexpr XkTag c_Reviewed = 119;
constexpr XkTag c_ReviewStatus = 120;
constexpr XkTag c_InputLinkedTo = 121;
constexpr XkTag c_ImportAsReadOnly = 122;
constexpr XkTag c_EncodedDef = 133;
constexpr XkTag c_Definition = 156;

// Attributes of one kind (context: the kind's element).
constexpr XkTag c_KindAttribute = 130; // DecisionMaker, Ordinal, RoleSelection, Linked, UnitIdx
constexpr XkTag c_Stochastic = 131;
constexpr XkTag c_Volatile = 132;
constexpr XkTag c_SensitivityDimCount = 134;
constexpr XkTag c_Consolidate = 135;
constexpr XkTag c_IgnoreRuntimeErrors = 136;
constexpr XkTag c_IntegrationOrder = 143;
constexpr XkTag c_Width = 112; // of a label
constexpr XkTag c_Height = 113;
constexpr XkTag c_SubScenarioRoot = 151;
constexpr XkTag c_IsScenario = 152;
constexpr XkTag c_MustUpdate = 153;
constexpr XkTag c_IsReference = 154;
constexpr XkTag c_Cardinality = 89; // of a type

// Attributes of "m:Name".
constexpr XkTag c_NameLocale = 100;
constexpr XkTag c_Plural = 101;
constexpr XkTag c_Abbrev = 102;
constexpr XkTag c_Dummy = 103;

// Attributes of "m:TextDocument"; its language is the global "Locale" and its
// "Format" comes with the gallery's registrations.
constexpr XkTag c_GlobalLocale = 100;
constexpr XkTag c_TextFormat = 101;
constexpr XkTag c_TextModified = 102;

// Attributes of the documentation elements (context c_DocumentationSuper).
constexpr XkTag c_DocumentWidth = 700;
constexpr XkTag c_DocumentHeight = 701;

// Attributes of the settings elements of a scenario.
constexpr XkTag c_SensitivityMode = 100;
constexpr XkTag c_SensitivityMaxRuns = 101;
constexpr XkTag c_SensitivityMaxResults = 102;
constexpr XkTag c_UncertaintyMaxSamples = 100;
constexpr XkTag c_UncertaintyMaxRuns = 101;
constexpr XkTag c_UncertaintyFixInitialSeed = 102;
constexpr XkTag c_UncertaintyInitialSeed = 103;
constexpr XkTag c_UncertaintyMode = 104;
constexpr XkTag c_SimulationUpdateViews = 100;
constexpr XkTag c_SimulationIntegrator = 101;
constexpr XkTag c_SimulationTempo = 102;

// Attribute of "m:Role": none; of "m:Model".
constexpr XkTag c_ActiveScenario = 100;

// Lists.
constexpr XkTag c_SOModeList = 16385;
constexpr XkTag c_UncertaintyModeList = 16386;
constexpr XkTag c_IntegratorList = 16387;
constexpr XkTag c_CellRefModeList = 16388;
constexpr XkTag c_DomainCheckModeList = 16389;
constexpr XkTag c_NetworkGameTypeList = 16390;
constexpr XkTag c_RoleInScenarioList = 16391;
constexpr XkTag c_TypeFamilyList = 16392;
constexpr XkTag c_TextFormatList = 16393;
constexpr XkTag c_IntervalNamingList = 16395;
constexpr XkTag c_ReviewStatusList = 16399;
constexpr XkTag c_TuningNamingList = 16400;
constexpr XkTag c_ConsolidateTypeList = 16401;
constexpr XkTag c_DocHorizonAdjustmentList = 16404;
constexpr XkTag c_LockSettingList = 16414;
} // namespace XkModelTags
