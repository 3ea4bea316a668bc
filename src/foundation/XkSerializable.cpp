// The defaults of the persistent-object bases, their companions and the
// per-thread operation state. Property XML itself is in XkPropertyXml.cpp,
// the action table in XkActionId.cpp.
#include "foundation/XkSerializable.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkTypeName.h"

// --- Per-thread operation state ----------------------------------------------

thread_local qint32 XkSerializable::c_StoreVersion = 99;
thread_local qint32 XkSerializable::c_LoadVersion = 99;
// For each store version, the oldest store version that can read it.
const qint32 XkSerializable::c_ReadVersions[100] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 43, 45, 45, 45,
    45, 49, 50, 50, 52, 53, 54, 55, 56, 56, 58, 59, 60, 60, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76,
    77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 87, 87, 87, 87, 87, 87, 94, 94, 94, 94, 94, 99 };
thread_local bool XkSerializable::c_NondiscardingDelete = true;
thread_local bool XkSerializable::c_UseAddressMap = true;
thread_local bool XkSerializable::c_PastingIntoSameDocument = true;
thread_local bool XkSerializable::c_SetPropertyOperation = false;
thread_local bool XkSerializable::c_CopyOperation = false;
thread_local bool XkSerializable::c_IncludeOperation = false;
thread_local bool XkSerializable::c_CreateOperation = false;
thread_local XkNamedObject* XkSerializable::c_pCopyRoot = nullptr;
thread_local XkSerializable* XkSerializable::c_pToplevelDelete = nullptr;
thread_local XkExternalDocument* XkSerializable::c_LoadingExternal = nullptr;
thread_local bool XkSerializable::c_LoadingForeignExternal = false;
thread_local bool XkSerializable::c_ExcludeViewOnLoadExternal = false;
thread_local QString XkSerializable::c_LoadingName;
thread_local QString (*XkSerializable::SerializeAddress)(const XkSerializable*)
    = &XkSerializable::SerializeAddressAsLiveId;
thread_local XkLiveId (*XkSerializable::DeserializeAddress)(QDataStream&) = &XkSerializable::DeserializeAddressFromLiveId;

// --- XkActionProvider ------------------------------------------------------

bool XkActionProvider::SupportsAction(XkActionId) const
{
    return false;
}

void XkActionProvider::Actions(XkActionMap&) const
{ }

XkLogical XkActionProvider::ToggleActionValue(XkActionId) const
{
    return XkLogical::Indefinite;
}

QStringList XkActionProvider::CustomActionMenu(XkActionId id) const
{
    ThrowUnknownAction("CustomActionMenu", id);
}

QVector<bool> XkActionProvider::CustomActionCheckMarks(XkActionId) const
{
    return {};
}

QVariantList XkActionProvider::CustomActionIcons(XkActionId, QPaintDevice*) const
{
    return {};
}

void XkActionProvider::ExecuteAction(XkActionId id)
{
    ThrowUnknownAction("ExecuteAction", id);
}

void XkActionProvider::ExecuteCustomAction(XkActionId id, int)
{
    ThrowUnknownAction("ExecuteCustomAction", id);
}

void XkActionProvider::ExecuteToggleAction(XkActionId id, bool)
{
    ThrowUnknownAction("ExecuteToggleAction", id);
}

QString XkActionProvider::CustomActionName(XkActionId) const
{
    return {};
}

QVariant XkActionProvider::CustomActionIcon(XkActionId, QPaintDevice*) const
{
    return {};
}

void XkActionProvider::ThrowUnknownAction(const char* operation, XkActionId id) const
{
    throw XkSystemException(__LINE__, __FILE__,
        QStringLiteral("%1::%2(%3) - Unknown action")
            .arg(XkTypeName(typeid(*this)), QLatin1String(operation), QString::number(id.Value())));
}

// The first selected object filled the map; each further one removes what it
// does not offer and what it or the map forbid, and turns on what it asks
// for.
void XkActionProvider::DetermineActions(XkActionMap& actions) const
{
    XkActionMap own;
    Actions(own);
    for (auto it = actions.begin(); it != actions.end();) {
        if (!own.count(it->first) || it->second == XkLogical::Indefinite)
            it = actions.erase(it);
        else
            ++it;
    }
    for (const auto& [id, value] : own) {
        if (value == XkLogical::Indefinite) {
            actions.erase(id);
        } else if (value == XkLogical::True) {
            if (auto found = actions.find(id); found != actions.end())
                found->second = XkLogical::True;
        }
    }
}

// --- XkDeserializer --------------------------------------------------------

XkDeserializer::~XkDeserializer() = default;

void XkDeserializer::ThrowFault(int line, const QString& format) const
{
    throw XkSystemException(line, __FILE__, format.arg(XkTypeName(typeid(*this))));
}

void XkDeserializer::ThrowFault(int line, const QString& format, const QString& argument) const
{
    throw XkSystemException(line, __FILE__, format.arg(XkTypeName(typeid(*this)), argument));
}

bool XkDeserializer::PropertyReadOnly(const QString&) const
{
    return false;
}

bool XkDeserializer::SupportsProperty(const QString&) const
{
    return false;
}

bool XkDeserializer::PropertyMultiple(const QString&) const
{
    return false;
}

void XkDeserializer::PropertyPages(XkPropertyPageMap&) const
{ }

void XkDeserializer::OnPropertyChanging(const QString&)
{ }

bool XkDeserializer::GenerateSetPropertyUndo(const QString& name)
{
    return name != c_NamesTag && name != c_LongSingularTag && name != c_ShortSingularTag && name != c_LongPluralTag
        && name != c_ShortPluralTag;
}

void XkDeserializer::SetProperty(const QString& name, const QByteArray&, XkDeserializeContext&)
{
    if (PropertyReadOnly(name))
        ThrowFault(__LINE__, QStringLiteral("%1::SetProperty(%2) - Attempt to set read-only property"), name);
    ThrowFault(__LINE__, QStringLiteral("%1::SetProperty(%2) - Unknown property"), name);
}

void XkDeserializer::Contents(const QString&)
{
    ThrowFault(__LINE__, QStringLiteral("%1::Contents() - no contents"));
}

void XkDeserializer::EndElement(XkDeserializeContext&)
{ }

XkRCreator* XkDeserializer::Creator()
{
    ThrowFault(__LINE__, QStringLiteral("%1::Creator() - not implemented"));
}

void XkDeserializer::PostUndelete(bool)
{ }

bool XkDeserializer::PostCopy(XkDeserializeContext&)
{
    PostUndelete(true);
    return true;
}

void XkDeserializer::OnPostCopyFinished()
{ }

bool XkDeserializer::IsMetaDeserializer() const
{
    return true;
}

bool XkDeserializer::AddressMappable() const
{
    return true;
}

XkDeserializer* XkDeserializer::CreateElement(const QString& tag, XkDeserializeContext&, const QXmlStreamAttributes&)
{
    ThrowFault(__LINE__, QStringLiteral("%1::CreateElement(%2) - No element with that name"), tag);
}

void XkDeserializer::DeterminePropertyPages(XkPropertyPageMap& pages) const
{
    XkPropertyPageMap own;
    PropertyPages(own);
    for (auto it = pages.begin(); it != pages.end();) {
        if (!own.count(it->first) || it->second == XkLogical::Indefinite)
            it = pages.erase(it);
        else
            ++it;
    }
    for (const auto& [page, value] : own) {
        if (value == XkLogical::Indefinite) {
            pages.erase(page);
        } else if (value == XkLogical::True) {
            if (auto found = pages.find(page); found != pages.end())
                found->second = XkLogical::True;
        }
    }
}

bool XkDeserializer::ModelChanging(const QString& name)
{
    return name == c_LongSingularTag || name == c_ShortSingularTag || name == c_LongPluralTag
        || name == c_ShortPluralTag || name == c_DefinitionModeTag || name == c_SubscriptsTag || name == c_NamesTag
        || name == c_ConsolidateTag;
}

// --- XkSerializable --------------------------------------------------------

quint32 XkSerializable::ElementId() const
{
    return 0;
}

void XkSerializable::SetElementId(quint32)
{ }

void XkSerializable::PreDelete(bool)
{ }

XkSerializable* XkSerializable::Member(const QString& tag, const QString&)
{
    ThrowFault(__LINE__, QStringLiteral("%1::Member(%2) - No member with that name"), tag);
}

QString XkSerializable::PropertyToString(const QString& name) const
{
    ThrowFault(__LINE__, QStringLiteral("%1::PropertyToString(%2) - No property with that name"), name);
}

QString XkSerializable::AutoPropertyToString(const QString&) const
{
    return {};
}

bool XkSerializable::GenerateUndoOnCopy() const
{
    return true;
}

void XkSerializable::AddCopyPreDeleteCommands()
{ }

int XkSerializable::GetGalleryContext() const
{
    return 0;
}

void XkSerializable::SerializeProperties(QTextStream&) const
{ }

void XkSerializable::SerializeContents(QTextStream&) const
{ }

void XkSerializable::SerializeChildren(QTextStream&) const
{ }

const XkSerializable* XkSerializable::Address() const
{
    return this;
}

bool XkSerializable::HasSerializableContents() const
{
    return true;
}

bool XkSerializable::HasSerializableChildren() const
{
    return true;
}

bool XkSerializable::MustSerializeAddress() const
{
    return false;
}

bool XkSerializable::IsMetaDeserializer() const
{
    return false;
}

// --- Companions ------------------------------------------------------------

XkDiscardingDeserializer XkDiscardingDeserializer::c_Discarder;

void XkDiscardingDeserializer::SetProperty(const QString&, const QByteArray&, XkDeserializeContext&)
{ }

void XkDiscardingDeserializer::Contents(const QString&)
{ }

XkDeserializer* XkDiscardingDeserializer::CreateElement(
    const QString&, XkDeserializeContext&, const QXmlStreamAttributes&)
{
    return this;
}

bool XkDiscardingDeserializer::AddressMappable() const
{
    return false;
}

QString XkDiscardingDeserializer::Tag() const
{
    return {};
}

bool XkDiscardingDeserializer::GenerateUndoOnCopy() const
{
    return false;
}

void XkCollectionDeserializer::EndElement(XkDeserializeContext&)
{
    Insert();
    delete this;
}

XkRCreator::~XkRCreator() = default;

XkSerializable* XkRCreator::Create(const QString& tag, XkDeserializeContext&, void*)
{
    throw XkSystemException(__LINE__, __FILE__, QStringLiteral("XkRCreator::Create: Unknown tag: ") + tag);
}
