// XkNamedObject::Store: one named object and what belongs to it as an
// element of the model part.
#include "kernel/model/XkNamedObject.h"

#include "foundation/XkSerializable.h"
#include "kernel/language/XkArchivedModel.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkStoringTokenlist.h"
#include "kernel/model/XkDocumentation.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkModelTags.h"
#include "kernel/model/XkSerializeContext.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/storage/XkOutputStorage.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QDateTime>
#include <QTimeZone>

using namespace XkModelTags;

Q_LOGGING_CATEGORY(lcNamedObjectStore, "zarn.model.store", QtWarningMsg)

namespace {
const QString c_ObjectIdPrefix = QStringLiteral("obj");
const QString c_UserIdPrefix = QStringLiteral("pers");

// Which steps of the writer apply to a kind.
enum class Applies : quint8
{
    Never,
    Always,
    WithDefinitionText, // HasDefinitionText()
    InScenario, // not copying, and a scenario copy or a scenario
    AsParent, // CanBecomeParent()
};

struct KindRow
{
    XkTag element;
    bool predefinedId;
    bool names;
    bool documentation;
    Applies definition;
    Applies mutatedAndExtra;
    Applies scenarioOriginal;
    Applies children;
};

// By ObjectType(). Types never write LockedChildren; they order their
// children themselves (XkNamedType).
constexpr KindRow c_KindRows[XkNamedObject::c_KindCount] = {
    { c_Keyword, true, true, true, Applies::WithDefinitionText, Applies::WithDefinitionText, Applies::InScenario,
        Applies::AsParent },
    { c_Function, true, true, true, Applies::WithDefinitionText, Applies::WithDefinitionText, Applies::InScenario,
        Applies::AsParent },
    { c_Unit, true, true, true, Applies::WithDefinitionText, Applies::WithDefinitionText, Applies::InScenario,
        Applies::AsParent },
    { c_Element, true, true, false, Applies::Never, Applies::Never, Applies::InScenario, Applies::AsParent },
    { c_Component, false, true, true, Applies::WithDefinitionText, Applies::WithDefinitionText, Applies::InScenario,
        Applies::AsParent },
    { c_Submodel, true, true, true, Applies::Never, Applies::Never, Applies::InScenario, Applies::AsParent },
    { c_Variable, true, true, true, Applies::WithDefinitionText, Applies::Always, Applies::InScenario,
        Applies::AsParent },
    { c_Label, false, true, false, Applies::Never, Applies::Never, Applies::Never, Applies::AsParent },
    { c_Type, true, true, true, Applies::WithDefinitionText, Applies::WithDefinitionText, Applies::InScenario,
        Applies::AsParent },
    { c_Index, false, true, false, Applies::Never, Applies::Never, Applies::InScenario, Applies::AsParent },
    { c_Probe, false, false, false, Applies::WithDefinitionText, Applies::WithDefinitionText, Applies::InScenario,
        Applies::AsParent },
    { c_Unknown, false, true, false, Applies::Never, Applies::Never, Applies::InScenario, Applies::AsParent },
    { c_Temporary, false, true, false, Applies::Never, Applies::Never, Applies::InScenario, Applies::AsParent },
    { c_Diagram, true, true, true, Applies::Never, Applies::Never, Applies::Never, Applies::AsParent },
};

// The newest predefined unit id that store versions below 73 know.
constexpr int c_LastUnitIdBefore73 = 155;

bool StepApplies(Applies rule, const XkNamedObject& object, bool inScenario)
{
    switch (rule) {
    case Applies::Never:
        return false;
    case Applies::Always:
        return true;
    case Applies::WithDefinitionText:
        return object.HasDefinitionText();
    case Applies::InScenario:
        return inScenario;
    case Applies::AsParent:
        return object.CanBecomeParent();
    }
    return false;
}

QDateTime StoredTime(quint32 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

// The archived model that holds a scenario copy or is a scenario.
const XkArchivedModel* EnclosingArchivedModel(const XkNamedObject& object)
{
    XkModel* model = object.Model();
    XkNamedObject* root = const_cast<XkNamedObject&>(object).EnclosingArchivedModelRootPtr();
    return model && root ? model->Seams().Archive->ArchivedModel(*root) : nullptr;
}
} // namespace

QString XK_SCENARIO_PARTNAME(unsigned int elementId, const QString& representation)
{
    return QStringLiteral("xk/scenarios/obj_%1.%2").arg(elementId).arg(representation);
}

void XkNamedObject::Store(XkOutputStorage& storage) const
{
    XkModelOwner* owner = m_pModel ? &m_pModel->Owner() : nullptr;
    if (owner)
        owner->UpdateProgress(false);
    const int kind = ObjectType();
    const KindRow& row = c_KindRows[kind];
    const qint32 version = c_StoreVersion;
    const bool copy = c_CopyOperation;
    XkSerializeContext* context = storage.Context();
    const bool scenario = IsScenarioRoot() && !copy;
    const bool scenarioCopy = TestFlag(c_ScenarioObject);
    const bool inScenario = !copy && (scenarioCopy || IsScenarioRoot());
    const bool explicitObject = Explicit() || kind == DiagramObject;
    XkNamedObject& self = const_cast<XkNamedObject&>(*this);

    if (owner)
        owner->UpdateProgress(false);
    storage.WriteBeginElement(row.element);
    // A scenario written into a package becomes a link to a part of its own,
    // which the package writer stores after the model part.
    if (scenario && storage.PartStore().IsZip() && !storage.ScenarioPart()) {
        storage.WriteTextAttribute(XkTags::c_XlinkHrefTag, XK_SCENARIO_PARTNAME(m_ElementId, storage.Repr()));
        if (context)
            context->AddDelayedScenarioPart(*this);
        self.SetFlag(c_LoadingMark, false);
        storage.WriteEndElement();
        return;
    }
    if (m_ElementId != 0)
        storage.WriteIdAttribute(XkTags::c_IdTag, m_ElementId, c_ObjectIdPrefix);
    if (kind == ProbeObject)
        StoreCustomAttributes(storage);
    if (scenario)
        StoreScenarioAttributes(storage);
    StoreKindAttributes(storage);

    if (row.predefinedId && !(kind == UnitObject && version < 73 && m_PredefinedId > c_LastUnitIdBefore73))
        storage.WriteInt32Attribute(c_PredefinedId, m_PredefinedId, -1);
    if (version >= 52 && !(context && context->Option(OmitAuthorsAndReview)) && kind != IndexObject
        && kind != UnknownObject) {
        if (m_CreationTime != 0)
            storage.WriteDateTimeAttribute(c_Created, StoredTime(m_CreationTime));
        if (m_ModificationTime != 0)
            storage.WriteDateTimeAttribute(c_Modified, StoredTime(m_ModificationTime));
        if (m_ReviewStatus != NotReviewed) {
            if (m_ReviewTime != 0)
                storage.WriteDateTimeAttribute(c_Reviewed, StoredTime(m_ReviewTime));
            storage.WriteIdAttribute(c_Reviewer, m_Reviewer, c_UserIdPrefix, 0);
            storage.WriteListAttribute(c_ReviewStatus, c_ReviewStatusList, quint16(m_ReviewStatus), 0);
        }
        // Crossed on purpose, as readers cross them back: the last modifier
        // is stored as "Creator" and the creator as "Modificator".
        storage.WriteIdAttribute(c_Creator, m_Modificator, c_UserIdPrefix, 0);
        storage.WriteIdAttribute(c_Modificator, m_Creator, c_UserIdPrefix, 0);
    }
    static constexpr quint32 c_ReadOnlyExportKinds = 1u << UnitObject | 1u << ComponentObject | 1u << SubmodelObject
        | 1u << VariableObject | 1u << LabelObject | 1u << TypeObject | 1u << DiagramObject;
    if (!scenarioCopy && !IsScenarioRoot() && m_PredefinedId < 0 && (c_ReadOnlyExportKinds & (1u << kind)) != 0)
        storage.WriteBoolAttribute(c_ExportAsReadOnly, m_ExportAsReadOnly, true);
    if (StepApplies(row.mutatedAndExtra, *this, inScenario) && explicitObject && m_PredefinedId < 0 && !copy) {
        storage.WriteBoolAttribute(c_Mutated, m_Mutated, false);
        storage.WriteBoolAttribute(c_Extra, m_Extra, false);
    }
    if (explicitObject && TestFlag(c_LibraryImport | c_ForeignImport) && !copy) {
        storage.WriteBoolAttribute(c_ImportedAsReadOnly, m_ImportedAsReadOnly, true);
        if (version >= 63)
            storage.WriteBoolAttribute(c_ImportAsReadOnly, m_ImportAsReadOnly, false);
    }
    if (StepApplies(row.scenarioOriginal, *this, inScenario)) {
        const XkArchivedModel* archived = EnclosingArchivedModel(*this);
        const XkNamedObject* original = archived ? archived->FindOriginal(*this) : nullptr;
        if (original && (!context || context->Store(*original)))
            storage.WriteIdAttribute(c_ScenarioOriginal, original->ElementId(), c_ObjectIdPrefix);
    }
    if (explicitObject)
        StoreLock(storage);
    if (kind != TypeObject && StepApplies(row.children, *this, inScenario))
        storage.WriteBoolAttribute(c_LockedChildren, TestFlag(c_ChildrenLocked), true);
    if (explicitObject && !copy && !scenarioCopy && !IsScenarioRoot()) {
        if (TestFlag(c_LibraryImport))
            storage.WriteBoolAttribute(c_Imported, true);
        else if (TestFlag(c_ForeignImport))
            storage.WriteBoolAttribute(c_ImportedFromGrid, true);
    }
    if (StoresDefinition())
        StoreDefinition(storage);
    if (row.names)
        m_Names.Store(storage);
    if (row.documentation && m_pModel) {
        for (XkDocumentationId id : { DescriptionId, DesignNoteId, ScenarioDescriptionId }) {
            if (const XkDocumentation* documentation = m_pModel->DocumentationMap(id).Find(*this))
                documentation->Store(storage);
        }
    }
    if (scenario)
        StoreScenarioSettings(storage);
    StoreKindElements(storage);
    if (StepApplies(row.children, *this, inScenario) && !c_NondiscardingDelete)
        StoreChildObjects(storage);
    self.SetFlag(c_LoadingMark, false);
    storage.WriteEndElement();
}

void XkNamedObject::StoreLock(XkOutputStorage& storage) const
{
    const qint32 version = c_StoreVersion;
    if (version >= 87) {
        storage.WriteListAttribute(c_Locked, c_LockSettingList, quint16(LockedDefinitionWithAuto()), 4);
    } else if (version >= 55) {
        storage.WriteLogAttribute(c_Locked, LockedDefinitionEx(), XkLogical::Indefinite);
    } else {
        // The oldest form: false always written, true (its default) only
        // under the defaulted rule.
        const bool locked = TestFlag(c_AutomaticLock) ? m_ComponentParType != InputComponentParameter
                                                      : LockedDefinition() != 0;
        if (locked)
            storage.WriteBoolAttribute(c_Locked, true, true);
        else
            storage.WriteBoolAttribute(c_Locked, false);
    }
}

void XkNamedObject::StoreScenarioAttributes(XkOutputStorage& storage) const
{
    const XkSymbolTable& table = m_pModel->SymbolTable();
    const XkLocaleInfo& current = *table.Locales().Current();
    const XkLocaleInfo* language = table.PreferredLocale(*this, current);
    const int group = XkSymbolTable::c_ObjectTypeToNameGroup[ObjectType()];
    const XkObjectNameAndForm name
        = table.PreferredName(m_Names, language ? *language : current, XkNameForm(table.ShortFormDefault(group)));
    m_pModel->Owner().SetProgressTitle(XkModel::Tr("Storing scenario %1").arg(name.Text()), false);
    storage.WriteNamespace(QLatin1String(XkModel::c_ModelNamespace), QStringLiteral("m"));
    storage.WriteNamespace(QLatin1String(XkModel::c_XlinkNamespace), QStringLiteral("xlink"));
    storage.WriteBoolAttribute(c_IsScenario, true);
    const XkArchivedModel* archived = m_pModel->Seams().Archive->ArchivedModel(*this);
    if (archived && archived->SubScenarioRoot())
        storage.WriteIdAttribute(c_SubScenarioRoot, archived->SubScenarioRoot()->ElementId(), c_ObjectIdPrefix);
    if (c_StoreVersion >= 58)
        storage.WriteBoolAttribute(c_MustUpdate, archived && archived->MustUpdate());
    if (c_StoreVersion >= 69)
        storage.WriteBoolAttribute(c_IsReference, m_pModel->ReferenceScenario() == this, false);
}

void XkNamedObject::StoreScenarioSettings(XkOutputStorage& storage) const
{
    const XkArchivedModel* archived = m_pModel->Seams().Archive->ArchivedModel(*this);
    const XkArchivedModel::AnalysisOptions options = archived ? archived->Options() : XkArchivedModel::AnalysisOptions();
    storage.WriteBeginEmptyElement(c_SensitivityOptimisationSettings);
    storage.WriteListAttribute(c_SensitivityMode, c_SOModeList, quint16(options.sensitivityMode));
    storage.WriteInt32Attribute(c_SensitivityMaxRuns, options.sensitivityMaxRuns);
    storage.WriteInt32Attribute(c_SensitivityMaxResults, options.sensitivityMaxResults);
    storage.WriteEndEmptyElement();
    storage.WriteBeginEmptyElement(c_UncertaintySettings);
    storage.WriteListAttribute(c_UncertaintyMode, c_UncertaintyModeList, quint16(options.uncertaintyMode));
    storage.WriteInt32Attribute(c_UncertaintyMaxRuns, qint16(options.uncertaintyLimits & 0xFFFF));
    storage.WriteInt32Attribute(c_UncertaintyMaxSamples, qint32(options.uncertaintyLimits >> 16));
    storage.WriteBoolAttribute(c_UncertaintyFixInitialSeed, options.fixInitialSeed);
    storage.WriteInt32Attribute(c_UncertaintyInitialSeed, options.initialSeed);
    storage.WriteEndEmptyElement();
    storage.WriteBeginEmptyElement(c_SimulationSettings);
    storage.WriteListAttribute(c_SimulationIntegrator, c_IntegratorList, quint16(options.integratorIndex + 1));
    storage.WriteEndEmptyElement();
}

bool XkNamedObject::StoresDefinition() const
{
    const Applies rule = c_KindRows[ObjectType()].definition;
    return rule != Applies::Never && DefinitionPtr() && (rule == Applies::Always || HasDefinitionText());
}

void XkNamedObject::StoreDefinition(XkOutputStorage& storage) const
{
    // A scenario copy keeps its original's definition only when it differs,
    // which the scenarios decide; the copy's own data carry its values.
    if (TestFlag(c_ScenarioObject))
        return;
    if (const XkDefinition* definition = DefinitionPtr())
        storage.WriteBinaryAttribute(c_EncodedDef, StoredTokens(*this, *definition));
}

QByteArray XkNamedObject::StoredTokens(const XkNamedObject& object, const XkDefinition& definition)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    XkStoringTokenlist list(object, buffer);
    definition.GetTokensDeep(list);
    return buffer.data();
}

void XkNamedObject::StoreChildObjects(XkOutputStorage& storage) const
{
    const XkSymbolTable::Children& children = m_pModel->SymbolTable().ChildIndex();
    for (auto it = children.Begin(this); !it.AtEnd(); ++it)
        StoreChild(*it.Child(), storage);
}

void XkNamedObject::StoreChild(const XkNamedObject& child, XkOutputStorage& storage)
{
    const XkSerializeContext* context = storage.Context();
    if (!child.TestFlag(c_LoadingMark) && context && !context->Store(child)) {
        const_cast<XkNamedObject&>(child).SetFlag(c_LoadingMark, false);
        qCDebug(lcNamedObjectStore) << "Store" << "SKIP" << child.TypeName() << child.DebugName();
        return;
    }
    switch (child.Kind()) {
    case ReservedWordObject:
    case ProbeObject:
    case TemporaryObject:
        return;
    case UnitObject:
    case VariableObject:
        if (child.PredefinedId() < 0 || child.TestFlag(c_LoadingMark))
            child.Store(storage);
        return;
    case FunctionObject:
        if (child.IsScriptFunction())
            child.Store(storage);
        return;
    default:
        child.Store(storage);
        return;
    }
}
