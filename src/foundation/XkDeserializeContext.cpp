// The base load context, its id map and the root deserializer.
#include "foundation/XkDeserializeContext.h"

#include "foundation/XkException.h"
#include "foundation/XkGalleryRef.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDeserialize, "zarn.serialize")

qint32 XkDeserializeContext::c_RunningBuild = 0;

// --- IdMap -----------------------------------------------------------------

void XkDeserializeContext::IdMap::Enter(quint32 stored, quint32 live)
{
    if (live == 0)
        m_Entries.remove(stored);
    else
        m_Entries.insert(stored, live);
}

void XkDeserializeContext::IdMap::Enter(quint32 stored, const XkSerializable& live)
{
    const quint32 id = live.ElementId();
    if (id == 0) {
        qCDebug(lcDeserialize, "%s*** Mapping %d to NULL_ID", "Enter", static_cast<int>(stored));
        return;
    }
    Enter(stored, id);
}

bool XkDeserializeContext::IdMap::Map(quint32& id) const
{
    const auto found = m_Entries.constFind(id);
    if (found == m_Entries.constEnd())
        return false;
    id = found.value();
    return true;
}

// --- XkDeserializeContext --------------------------------------------------

XkDeserializeContext::XkDeserializeContext()
    : m_SavedLoadVersion(XkSerializable::c_LoadVersion)
{
    InitBuild();
}

XkDeserializeContext::XkDeserializeContext(int loadVersion)
    : m_SavedLoadVersion(XkSerializable::c_LoadVersion)
{
    XkSerializable::c_LoadVersion = loadVersion;
    InitBuild();
}

XkDeserializeContext::XkDeserializeContext(XkUndoManager& manager)
    : m_SavedLoadVersion(XkSerializable::c_LoadVersion)
{
    SetUndoManager(manager);
    InitBuild();
}

XkDeserializeContext::XkDeserializeContext(XkUndoManager& manager, int loadVersion)
    : m_SavedLoadVersion(XkSerializable::c_LoadVersion)
{
    SetUndoManager(manager);
    XkSerializable::c_LoadVersion = loadVersion;
    InitBuild();
}

XkDeserializeContext::~XkDeserializeContext()
{
    try {
        ProcessLinkedInputs();
    } catch (const XkException& error) {
        qCWarning(lcDeserialize, "linking inputs: %s", qUtf8Printable(error.Message()));
    } catch (...) {
        qCWarning(lcDeserialize, "linking inputs failed");
    }
    XkSerializable::c_LoadVersion = m_SavedLoadVersion;
}

void XkDeserializeContext::SetUndoManager(XkUndoManager& manager)
{
    m_UndoManager = &manager;
    m_Model = nullptr;
    for (XkUndoManagerOwner* owner : manager.Owners()) {
        if (XkModelServices* model = owner->Model()) {
            m_Model = model;
            break;
        }
    }
}

void XkDeserializeContext::InitBuild()
{
    m_Build = c_RunningBuild;
}

void XkDeserializeContext::ProcessLinkedInputs()
{
    // The list is taken first, so that a link that throws leaves no record
    // to be made twice.
    const QVector<LinkedInput> links = std::exchange(m_LinkedInputs, {});
    if (!m_Model)
        return;
    for (auto it = links.crbegin(); it != links.crend(); ++it)
        m_Model->LinkInput(it->object, it->source);
}

void XkDeserializeContext::MapGalleryRef(XkGalleryRef& reference)
{
    const quint32 word = reference.Word();
    if (word > 0xFFFFFF)
        return;
    const quint32 index = static_cast<quint32>(MapGalleryIndex(static_cast<int>(word & 0xFFFF))) & 0xFFFF;
    reference.SetWord((word & 0xFF0000) | index);
}

int XkDeserializeContext::MapGalleryIndex(int stored)
{
    return stored;
}

void XkDeserializeContext::RegisterGalleryIndex(int, int)
{ }

void XkDeserializeContext::MapAuthor(unsigned short&)
{ }

void XkDeserializeContext::RegisterAuthor(quint32, quint32)
{ }

XkDeserializer* XkDeserializeContext::Map(XkLiveId) const
{
    return nullptr;
}

void XkDeserializeContext::MapId(quint32&) const
{ }

void XkDeserializeContext::RegisterId(quint32, const XkSerializable&)
{ }

void XkDeserializeContext::RegisterNameOfDiscarded(quint32, QString)
{ }

QString XkDeserializeContext::NameOfDiscarded(quint32) const
{
    return QString();
}

void XkDeserializeContext::Register(QByteArray&, XkDeserializer*)
{ }

void XkDeserializeContext::RegisterExternal(XkNamedObject&)
{ }

void XkDeserializeContext::OnElementCreated(XkSerializable&)
{ }

void XkDeserializeContext::OnElementFinished(XkSerializable&)
{ }

QSet<XkNamedObject*> XkDeserializeContext::Contents() const
{
    return {};
}

XkLiveId XkDeserializeContext::ReadAddress(const QByteArray& addressBytes)
{
    QDataStream stream(addressBytes);
    XkPreparePropertyStream(stream);
    return XkSerializable::DeserializeAddress(stream);
}

// --- XkRootDeserializer ----------------------------------------------------

XkRootDeserializer::XkRootDeserializer() = default;

XkRootDeserializer::XkRootDeserializer(int loadVersion)
    : XkDeserializeContext(loadVersion)
{ }

XkRootDeserializer::XkRootDeserializer(XkUndoManager& manager)
    : XkDeserializeContext(manager)
{ }

XkRootDeserializer::XkRootDeserializer(XkUndoManager& manager, int loadVersion)
    : XkDeserializeContext(manager, loadVersion)
{ }

void XkRootDeserializer::DeserializeFromString(const QString& text)
{
    XkXmlContentHandler handler(*this);
    XkReadPropertyXml(text, handler);
}
