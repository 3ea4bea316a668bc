// XkNamedObject: the factory and the property XML that the undo of a
// deletion makes an object again from - element id, flags, stamps, the
// kind's own fields, the definition as serialised text and the names.
#include "kernel/model/XkNamedObject.h"

#include "foundation/XkPropertyXml.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkStoringTokenlist.h"
#include "kernel/model/XkCreateNamedObject.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedDiagram.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QDataStream>
#include <QSet>
#include <QTextStream>

namespace {
// The flags a re-created object starts with; the others follow from its
// place, its properties and its definition.
constexpr quint32 c_CreatorFlagsMask = 0x7BB04;

constexpr QLatin1StringView c_RoleInScenarioTag { "InclArch" };
constexpr QLatin1StringView c_ExportAsROTag { "ExpRO" };
constexpr QLatin1StringView c_IsMutatedTag { "Mutated" };
constexpr QLatin1StringView c_IsExtraTag { "Extra" };
constexpr QLatin1StringView c_LockedDefinitionTag { "LockDef" };
constexpr QLatin1StringView c_LockedChildrenTag { "LockChil" };
constexpr QLatin1StringView c_CreatedTag { "WhenCre" };
constexpr QLatin1StringView c_ModifiedTag { "WhenMod" };
constexpr QLatin1StringView c_ReviewedTag { "WhenRev" };
constexpr QLatin1StringView c_CreatorTag { "WhoCre" };
constexpr QLatin1StringView c_ModificatorTag { "WhoMod" };
constexpr QLatin1StringView c_ReviewerTag { "WhoRev" };
constexpr QLatin1StringView c_ReviewStatusTag { "RevStat" };
constexpr QLatin1StringView c_UnitIdTag { "UnitId" };
constexpr QLatin1StringView c_ConsolidateTag { "Consolidate" };
constexpr QLatin1StringView c_RoleAccessTag { "RoleAccess" };

template <class T> T NamedObjectPropertyValue(const QByteArray& bytes)
{
    T value {};
    ByteToObject(bytes, value);
    return value;
}

// Per entry: the form, the language's id text and the name.
QString NamedObjectNamesText(const XkObjectNameList& names)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    XkPreparePropertyStream(stream);
    for (const XkObjectNameAndForm& entry : names)
        stream << qint32(entry.Form()) << QString(entry.Language().Locale().Id()) << entry.Text();
    return XkByteToString(bytes);
}
} // namespace

XkRCreator* XkNamedObject::Creator()
{
    return new RNamedObjectCreator(*m_pModel, Parent(), m_Flags & c_CreatorFlagsMask, m_PredefinedId);
}

void XkNamedObject::SerializeProperties(QTextStream& stream) const
{
    const bool undoMode = c_NondiscardingDelete && !c_CopyOperation;
    if (undoMode && m_ElementId != 0)
        PropertyToStream(c_ElementIDTag, ObjectToString(m_ElementId), stream);
    if (m_RoleInScenario != NoRoleInScenario)
        PropertyToStream(c_RoleInScenarioTag, ObjectToString(qint8(m_RoleInScenario)), stream);
    if (!m_ExportAsReadOnly)
        PropertyToStream(c_ExportAsROTag, ObjectToString(qint8(0)), stream);
    if (m_Mutated)
        PropertyToStream(c_IsMutatedTag, ObjectToString(qint8(1)), stream);
    if (m_Extra)
        PropertyToStream(c_IsExtraTag, ObjectToString(qint8(1)), stream);
    if (!(m_Flags & c_AutomaticLock))
        PropertyToStream(c_LockedDefinitionTag, ObjectToString(qint8(LockedDefinition())), stream);
    if (!(m_Flags & c_ChildrenLocked))
        PropertyToStream(c_LockedChildrenTag, ObjectToString(qint8(0)), stream);
    PropertyToStream(c_CreatedTag, ObjectToString(m_CreationTime), stream);
    PropertyToStream(c_ModifiedTag, ObjectToString(m_ModificationTime), stream);
    PropertyToStream(c_ReviewedTag, ObjectToString(m_ReviewTime), stream);
    PropertyToStream(c_CreatorTag, ObjectToString(m_Creator), stream);
    PropertyToStream(c_ModificatorTag, ObjectToString(m_Modificator), stream);
    PropertyToStream(c_ReviewerTag, ObjectToString(m_Reviewer), stream);
    PropertyToStream(c_ReviewStatusTag, ObjectToString(quint8(m_ReviewStatus)), stream);

    const int kind = ObjectType();
    if (kind == UnitObject)
        PropertyToStream(c_UnitIdTag, ObjectToString(qint32(const_cast<XkNamedObject*>(this)->CastToUnit().UnitId())),
            stream);
    if (kind == VariableObject) {
        const int consolidate = const_cast<XkNamedObject*>(this)->CastToVariable().Consolidate();
        if (consolidate != 0)
            PropertyToStream(c_ConsolidateTag, ObjectToString(qint8(consolidate)), stream);
    }
    if (kind == DiagramObject) {
        const XkRoleSet access = const_cast<XkNamedObject*>(this)->CastToDiagram().DiagramDefinition().RoleAccess();
        if (access != 0)
            PropertyToStream(c_RoleAccessTag, ObjectToString(access), stream);
    }
    // Elements and indices take their definitions from their list and their
    // variable.
    if (kind != ElementObject && kind != IndexObject && HasDefinitionText()) {
        if (const XkDefinition* definition = DefinitionPtr()) {
            XkSerializingTokenlist list(*this);
            definition->GetTokensDeep(list);
            PropertyToStream(c_DefinitionTag, ObjectToString(XkSerializedText::AsSerialized(list)), stream);
        }
    }
    if (!m_Names.isEmpty())
        PropertyToStream(c_NamesTag, NamedObjectNamesText(m_Names), stream);
}

void XkNamedObject::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_ElementIDTag) {
        const quint32 id = NamedObjectPropertyValue<quint32>(value);
        XkElementDirectory& directory = m_pModel->ElementDirectory();
        if (id != m_ElementId && m_ElementId != 0 && directory.At(m_ElementId) == this)
            directory.Free(m_ElementId);
        m_ElementId = id;
        if (id != 0)
            directory.Set(*this, id);
    } else if (name == c_RoleInScenarioTag) {
        const qint8 role = NamedObjectPropertyValue<qint8>(value);
        m_RoleInScenario = XkRoleInScenarioType(role > 3 ? 2 : role);
    } else if (name == c_ExportAsROTag) {
        m_ExportAsReadOnly = NamedObjectPropertyValue<qint8>(value) != 0;
    } else if (name == c_IsMutatedTag) {
        m_Mutated = NamedObjectPropertyValue<qint8>(value) != 0;
    } else if (name == c_IsExtraTag) {
        m_Extra = NamedObjectPropertyValue<qint8>(value) != 0;
    } else if (name == c_LockedDefinitionTag) {
        RawLockDefinitionWithAuto(XkLockSetting(NamedObjectPropertyValue<qint8>(value) % 8));
    } else if (name == c_LockedChildrenTag) {
        SetFlag(c_ChildrenLocked, NamedObjectPropertyValue<qint8>(value) != 0);
    } else if (name == c_CreatedTag) {
        m_CreationTime = NamedObjectPropertyValue<quint32>(value);
    } else if (name == c_ModifiedTag) {
        m_ModificationTime = NamedObjectPropertyValue<quint32>(value);
    } else if (name == c_ReviewedTag) {
        m_ReviewTime = NamedObjectPropertyValue<quint32>(value);
    } else if (name == c_CreatorTag) {
        m_Creator = NamedObjectPropertyValue<quint16>(value);
    } else if (name == c_ModificatorTag) {
        m_Modificator = NamedObjectPropertyValue<quint16>(value);
    } else if (name == c_ReviewerTag) {
        m_Reviewer = NamedObjectPropertyValue<quint16>(value);
    } else if (name == c_ReviewStatusTag) {
        m_ReviewStatus = XkReviewStatus(NamedObjectPropertyValue<quint8>(value));
    } else if (name == c_UnitIdTag && ObjectType() == UnitObject) {
        CastToUnit().SetUnitId(NamedObjectPropertyValue<qint32>(value));
    } else if (name == c_ConsolidateTag && ObjectType() == VariableObject) {
        CastToVariable().RawSetConsolidate(NamedObjectPropertyValue<qint8>(value));
    } else if (name == c_RoleAccessTag && ObjectType() == DiagramObject) {
        CastToDiagram().DiagramDefinition().RawSetRoleAccess(NamedObjectPropertyValue<XkRoleSet>(value));
    } else if (name == c_DefinitionTag) {
        if (XkDefinition* definition = DefinitionPtr()) {
            m_pModel->RegisterForParsing(*this);
            definition->SetSerializedText(NamedObjectPropertyValue<QString>(value));
        }
    } else if (name == c_NamesTag) {
        QDataStream stream(value);
        XkPreparePropertyStream(stream);
        QSet<XkNamedObject*> affected;
        XkSymbolTable& table = m_pModel->SymbolTable();
        while (!stream.atEnd()) {
            qint32 form = 0;
            QString language;
            QString text;
            stream >> form >> language >> text;
            if (stream.status() != QDataStream::Ok || form < 0 || form >= XkObjectNames::c_FormCount)
                break;
            const XkLocaleInfo* entry = table.Locales().Find(XkLocaleId(language), true);
            if (entry)
                table.SetName(*this, XkObjectNameAndForm(*entry, text, XkNameForm(form)), affected, SkipConflict);
        }
        for (XkNamedObject* object : std::as_const(affected))
            object->m_Sinks.FireOnNameChanged(object != this);
    } else {
        XkSerializable::SetProperty(name, value, context);
    }
}
