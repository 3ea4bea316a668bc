// The generic undo commands, their root deserializers and the content
// handlers of set-property texts.
#include "foundation/XkCommands.h"

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "foundation/XkUndoServices.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTextStream>
#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcCommands, "zarn.undo.commands")

namespace {

// Closes an inverse that is open on the manager while an exception is
// already on its way; a second fault must not replace the first.
void CloseQuietly(XkUndoManager& manager, XkParentUndoUnit& inverse)
{
    try {
        manager.Close(inverse, true);
    } catch (const XkException& error) {
        qCWarning(lcCommands, "%s", qUtf8Printable(error.Message()));
    }
}

// A deleted object leaves the selection that a modify transaction will
// restore at its end.
void TakeOutOfModifiedSelection(XkUndoManager& manager, const XkSerializable& object)
{
    if (manager.Mode() != XkUndoManager::Normal)
        return;
    auto* transaction = dynamic_cast<XkModifyTransaction*>(manager.CurrentTransaction());
    if (!transaction)
        return;
    const XkPtr<XkSharedSelection>& kept = transaction->KeptSelection();
    if (kept && kept->ContainsSelectable(object))
        transaction->SetAlternate(kept->CopyWithout(object));
}

} // namespace

// --- XkSetPropertyCommand --------------------------------------------------

XkSetPropertyCommand::XkSetPropertyCommand(bool withModelChange, XkSerializable& target, QString propertyText)
    : m_WithModelChange(withModelChange)
    , m_Target(&target)
    , m_PropertyText(std::move(propertyText))
{ }

XkParentUndoUnit* XkSetPropertyCommand::Create() const
{
    throw XkSystemException(__LINE__, __FILE__, QStringLiteral("XkSetPropertyCommand::Create: Not implemented."));
}

// Captures the present values, opens the inverse to receive whatever the
// change records, undoes what an earlier run recorded, and applies the text.
// On every way out the operation flag is restored, the model change ended
// and the inverse closed, in that order.
void XkSetPropertyCommand::Do(XkUndoManager& manager)
{
    XkModelServices* model = manager.Window().DocumentModel();
    std::unique_ptr<XkModelChange> change;
    if (m_WithModelChange && model)
        change = model->OpenLocalChange(manager.Mode() != XkUndoManager::Normal, false, true);
    XkPtr<XkSetPropertyCommand> inverse;
    try {
        {
            XkScopedSetting<bool> setting(XkSerializable::c_SetPropertyOperation, true);
            XkUndoXmlContentHandler capture(*m_Target);
            XkReadPropertyXml(m_PropertyText, capture);
            inverse = new XkSetPropertyCommand(m_WithModelChange, *m_Target, capture.Text());
            manager.Open(*inverse);
            XkSetPropertyRootDeserializer root(manager, *m_Target);
            RunChildren(manager);
            root.DeserializeFromString(m_PropertyText);
        }
        if (change) {
            const std::unique_ptr<XkModelChange> ending = std::move(change);
            ending->End();
        }
    } catch (...) {
        change.reset();
        if (inverse)
            CloseQuietly(manager, *inverse);
        throw;
    }
    manager.Close(*inverse, true);
}

// --- XkDeleteCommand -------------------------------------------------------

XkDeleteCommand::XkDeleteCommand(XkSerializable* object, bool topLevel)
    : m_Object(object)
    , m_TopLevel(topLevel)
{ }

void XkDeleteCommand::Do(XkUndoManager& manager)
{
    XkSerializable* object = m_Object;
    if (!object)
        return;
    qCDebug(lcCommands, "%s(%p)", "Do", static_cast<void*>(object));
    XkScopedSetting<XkSerializable*> topLevel(
        XkSerializable::c_pToplevelDelete, m_TopLevel ? object : XkSerializable::c_pToplevelDelete);
    object->PreDelete(m_TopLevel);
    if (!manager.Enabled()) {
        // No undelete record can take the storage over: the object goes
        // entirely.
        m_Object = nullptr;
        delete object;
        return;
    }
    TakeOutOfModifiedSelection(manager, *object);
    void* storage = dynamic_cast<void*>(object);
    // The record gets the storage only once the object is gone, so that no
    // failure before can free the storage of a living object.
    XkPtr<XkUndeleteCommand> undelete(new XkUndeleteCommand(
        nullptr, XkPtr<XkRCreator>(object->Creator()), object->SerializeToString(), object->Tag(), m_TopLevel));
    manager.Add(undelete);
    m_Object = nullptr;
    object->~XkSerializable();
    undelete->TakeStorage(storage);
}

// --- XkUndeleteCommand -----------------------------------------------------

XkUndeleteCommand::XkUndeleteCommand(
    void* storage, XkPtr<XkRCreator> creator, QString propertyText, QString tag, bool topLevel)
    : m_Storage(storage)
    , m_Creator(std::move(creator))
    , m_PropertyText(std::move(propertyText))
    , m_Tag(std::move(tag))
    , m_TopLevel(topLevel)
{ }

// The object in the storage was destroyed already: only the memory goes.
XkUndeleteCommand::~XkUndeleteCommand()
{
    if (m_Storage)
        ::operator delete(m_Storage);
}

void XkUndeleteCommand::TakeStorage(void* storage)
{
    m_Storage = storage;
}

void XkUndeleteCommand::Do(XkUndoManager& manager)
{
    XkUndeleteRootDeserializer root(manager, m_Storage, m_Creator);
    root.DeserializeFromString(m_PropertyText);
    XkSerializable* object = root.Object();
    if (!object)
        throw XkSystemException(__LINE__, __FILE__, QStringLiteral("XkUndeleteCommand::Do: Nothing recreated"));
    object->PostUndelete(m_TopLevel);
    manager.Add(*new XkDeleteCommand(object, m_TopLevel));
}

// --- XkCreateCommand -------------------------------------------------------

XkCreateCommand::XkCreateCommand(XkSerializable** result, XkPtr<XkRCreator> creator, QString tag)
    : m_Result(result)
    , m_Creator(std::move(creator))
    , m_Tag(std::move(tag))
{ }

void XkCreateCommand::Do(XkUndoManager& manager)
{
    XkScopedSetting<bool> creating(XkSerializable::c_CreateOperation, true);
    // Recorded first: if the creation fails, it stays without an object and
    // does nothing when run.
    XkPtr<XkDeleteCommand> inverse(new XkDeleteCommand(nullptr, true));
    manager.Add(inverse);
    XkDeserializeContext context(manager, 99);
    XkSerializable* object = m_Creator->Create(m_Tag, context, nullptr);
    if (m_Result)
        *m_Result = object;
    inverse->SetObject(object);
}

// --- XkCopyCommand ---------------------------------------------------------

XkCopyCommand::XkCopyCommand(const XkCopyFragments* fragments, XkCopyCreated* created,
    const XkKnownAddresses* knownAddresses, XkNamedObject* copyRoot)
    : m_Fragments(fragments)
    , m_Created(created)
    , m_KnownAddresses(knownAddresses)
    , m_CopyRoot(copyRoot)
{ }

void XkCopyCommand::Do(XkUndoManager& manager)
{
    XkScopedSetting<bool> nondiscarding(XkSerializable::c_NondiscardingDelete, false);
    XkScopedSetting<bool> copying(XkSerializable::c_CopyOperation, true);
    XkScopedSetting<XkNamedObject*> copyRoot(XkSerializable::c_pCopyRoot, m_CopyRoot);

    // Pasted text comes from outside: nothing is applied unless every
    // fragment parses.
    QList<XkSerializable*> targets;
    for (const auto& fragment : *m_Fragments)
        targets.append(fragment.first);
    XkCopyRootDeserializer root(manager, targets, *m_Created, m_KnownAddresses);
    XkXmlContentHandler handler(root);
    // Text that does not parse, or a tag or property the readers do not
    // know, is an internal fault for our own snapshots; in pasted text it is
    // damaged data, which the user is told of while the transaction rolls
    // the paste back.
    try {
        for (const auto& fragment : *m_Fragments)
            XkCheckPropertyXml(fragment.second);
        for (const auto& fragment : *m_Fragments)
            XkReadPropertyXml(fragment.second, handler);
    } catch (const XkSystemException& error) {
        qCWarning(lcCommands, "paste: %s", qUtf8Printable(error.Message()));
        throw XkUserException(
            QCoreApplication::translate("XkCopyCommand", "The pasted data is damaged. Nothing was pasted."));
    }

    for (auto& [target, objects] : *m_Created) {
        const auto dropped = std::remove_if(
            objects.begin(), objects.end(), [&root](XkSerializable* object) { return !object->PostCopy(root); });
        objects.erase(dropped, objects.end());
    }
    // A pasted reference that names no object would leave the copy half
    // connected: the paste is refused and its transaction rolled back.
    if (root.Unresolved() > 0) {
        throw XkUserException(QCoreApplication::translate("XkCopyCommand",
            "The pasted data refers to objects that do not exist here. Nothing was pasted."));
    }
    for (const auto& [target, objects] : *m_Created) {
        for (XkSerializable* object : objects)
            object->OnPostCopyFinished();
    }
    if (!m_Fragments->isEmpty())
        manager.Window().ProcessGalleryLoadIfGallery(*m_Fragments->first().first);
}

// --- Root deserializers ----------------------------------------------------

XkSetPropertyRootDeserializer::XkSetPropertyRootDeserializer(XkUndoManager& manager, XkSerializable& target)
    : XkRootDeserializer(manager, 99)
    , m_Target(target)
{ }

XkDeserializer* XkSetPropertyRootDeserializer::CreateElement(
    const QString&, XkDeserializeContext&, const QXmlStreamAttributes&)
{
    return &m_Target;
}

XkDeserializer* XkSetPropertyRootDeserializer::Map(XkLiveId stored) const
{
    XkDeserializer* receiver = XkLiveRegistry::Instance().Resolve<XkDeserializer>(stored);
    if (!receiver && stored != 0)
        qCWarning(lcCommands, "set property: reference %llx names no object", stored);
    return receiver;
}

XkUndeleteRootDeserializer::XkUndeleteRootDeserializer(
    XkUndoManager& manager, void*& storage, XkPtr<XkRCreator> creator)
    : XkRootDeserializer(manager, 99)
    , m_Storage(storage)
    , m_Creator(std::move(creator))
{ }

XkDeserializer* XkUndeleteRootDeserializer::CreateElement(
    const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes&)
{
    m_Object = m_Creator->Create(tag, context, m_Storage);
    // The object lives in the storage now; its owner releases it.
    m_Storage = nullptr;
    return m_Object;
}

void XkUndeleteRootDeserializer::Register(QByteArray& addressBytes, XkDeserializer* receiver)
{
    if (!receiver || !receiver->AddressMappable())
        return;
    const XkLiveId stored = ReadAddress(addressBytes);
    m_Addresses.insert(stored, receiver);
    // Snapshots name objects by live id unless a legacy form is being read.
    if (XkSerializable::DeserializeAddress == &XkSerializable::DeserializeAddressFromLiveId) {
        if (auto* object = dynamic_cast<XkLiveObject*>(receiver))
            XkLiveRegistry::Instance().Reclaim(stored, *object);
    }
}

// The snapshot was written by this process: a reference it did not register
// names an object that lives elsewhere, or none any more.
XkDeserializer* XkUndeleteRootDeserializer::Map(XkLiveId stored) const
{
    if (XkDeserializer* registered = m_Addresses.value(stored, nullptr))
        return registered;
    XkDeserializer* receiver = XkLiveRegistry::Instance().Resolve<XkDeserializer>(stored);
    if (!receiver && stored != 0)
        qCWarning(lcCommands, "undelete: reference %llx names no object", stored);
    return receiver;
}

void XkUndeleteRootDeserializer::RegisterId(quint32 stored, const XkSerializable& live)
{
    m_Ids.Enter(stored, live);
}

void XkUndeleteRootDeserializer::MapId(quint32& id) const
{
    m_Ids.Map(id);
}

XkCopyRootDeserializer::XkCopyRootDeserializer(XkUndoManager& manager, QList<XkSerializable*> targets,
    XkCopyCreated& created, const XkKnownAddresses* knownAddresses)
    : XkRootDeserializer(manager, 99)
    , m_Targets(std::move(targets))
    , m_Created(created)
{
    if (knownAddresses) {
        for (const auto& [stored, live] : *knownAddresses)
            m_Addresses.insert(stored, live);
    }
}

// The outermost element of each fragment: the n-th is read into the n-th
// target.
XkDeserializer* XkCopyRootDeserializer::CreateElement(
    const QString& tag, XkDeserializeContext&, const QXmlStreamAttributes& attributes)
{
    const qsizetype next = m_Created.size();
    if (next >= m_Targets.size())
        ThrowFault(__LINE__, QStringLiteral("%1::CreateElement(%2) - No element with that name"), tag);
    quint64 token = 0;
    if (const QStringView text = attributes.value(c_ProcessTokenTag); text.size() == 16) {
        QByteArray bytes;
        StringToByte(text, bytes);
        ByteToObject(bytes, token);
    }
    m_OwnProcess = m_OwnProcess && token == XkLiveRegistry::Instance().ProcessToken();
    // The outermost element carries the token alone: a property on it would
    // change the target outside the paste's undo record.
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() != c_ProcessTokenTag)
            ThrowFault(
                __LINE__, QStringLiteral("%1::CreateElement(%2) - Unexpected attribute"), attribute.name().toString());
    }
    XkSerializable* target = m_Targets.at(next);
    m_Created.append(std::make_pair(target, QList<XkSerializable*>()));
    return target;
}

bool XkCopyRootDeserializer::IsTarget(const XkSerializable& object) const
{
    return m_Targets.contains(const_cast<XkSerializable*>(&object));
}

void XkCopyRootDeserializer::OnElementCreated(XkSerializable& object)
{
    if (IsTarget(object))
        return;
    if (object.GenerateUndoOnCopy()) {
        UndoManager()->Add(*new XkDeleteCommand(&object, true));
        object.AddCopyPreDeleteCommands();
    }
    if (m_Depth++ == 0)
        m_Created.last().second.append(&object);
}

void XkCopyRootDeserializer::OnElementFinished(XkSerializable& object)
{
    if (!IsTarget(object))
        --m_Depth;
}

void XkCopyRootDeserializer::Register(QByteArray& addressBytes, XkDeserializer* receiver)
{
    if (receiver && receiver->AddressMappable())
        m_Addresses.insert(ReadAddress(addressBytes), receiver);
}

// Ids are unique within one process only: another process's id may equal a
// live id here and must never reach the registry.
XkDeserializer* XkCopyRootDeserializer::Map(XkLiveId stored) const
{
    if (stored == 0)
        return nullptr;
    XkDeserializer* receiver = MapOptional(stored);
    if (!receiver) {
        qCWarning(lcCommands, "paste: reference %llx names no object", stored);
        ++m_Unresolved;
    }
    return receiver;
}

XkDeserializer* XkCopyRootDeserializer::MapOptional(XkLiveId stored) const
{
    if (stored == 0)
        return nullptr;
    XkDeserializer* receiver = m_Addresses.value(stored, nullptr);
    if (!receiver && m_OwnProcess)
        receiver = XkLiveRegistry::Instance().Resolve<XkDeserializer>(stored);
    return receiver;
}

QString XkCopyRootDeserializer::CopyText(const QList<const XkSerializable*>& objects)
{
    XkScopedSetting<bool> nondiscarding(XkSerializable::c_NondiscardingDelete, false);
    XkScopedSetting<bool> copying(XkSerializable::c_CopyOperation, true);
    QString text = QLatin1Char('<') + c_CopyTag;
    {
        QTextStream stream(&text, QIODevice::WriteOnly | QIODevice::Append);
        XkSerializable::PropertyToStream(
            c_ProcessTokenTag, ObjectToString(XkLiveRegistry::Instance().ProcessToken()), stream);
    }
    text += QLatin1Char('>');
    for (const XkSerializable* object : objects)
        text += object->SerializeToString();
    return text + QLatin1String("</") + c_CopyTag + QLatin1Char('>');
}

void XkCopyRootDeserializer::RegisterId(quint32 stored, const XkSerializable& live)
{
    m_Ids.Enter(stored, live);
}

void XkCopyRootDeserializer::MapId(quint32& id) const
{
    m_Ids.Map(id);
}

int XkCopyRootDeserializer::MapGalleryIndex(int stored)
{
    return m_GalleryIndexes.value(stored, stored);
}

void XkCopyRootDeserializer::RegisterGalleryIndex(int stored, int live)
{
    m_GalleryIndexes.insert(stored, live);
}

// --- Content handlers ------------------------------------------------------

XkUndoXmlContentHandler::XkUndoXmlContentHandler(XkSerializable& target)
    : m_Text(QLatin1Char('<') + XkSerializable::c_PropertyTag)
{
    m_Frames.append({ &target, XkSerializable::c_PropertyTag });
}

// Each captured attribute is a blank followed by SerializeProperty, which
// starts with a blank of its own: two blanks before each name.
void XkUndoXmlContentHandler::StartElement(const QString& localName, const QXmlStreamAttributes& attributes)
{
    if (localName == XkSerializable::c_PropertyTag) {
        m_Frames.append({ m_Frames.last().object, XkSerializable::c_PropertyTag });
    } else {
        XkSerializable* member
            = m_Frames.last().object->Member(localName, attributes.value(XkDeserializer::c_MemberIDTag).toString());
        if (!member) {
            throw XkSystemException(
                __LINE__, __FILE__, QStringLiteral("XkUndoXmlContentHandler: No member %1").arg(localName));
        }
        m_Frames.append({ member, member->Tag() });
        m_Text += QLatin1String("><") + member->Tag();
    }
    XkSerializable& object = *m_Frames.last().object;
    for (const QXmlStreamAttribute& attribute : attributes)
        m_Text += QLatin1Char(' ') + object.SerializeProperty(attribute.name().toString());
}

void XkUndoXmlContentHandler::EndElement(const QString&)
{
    if (m_Text.endsWith(QLatin1Char('>')))
        m_Text += QLatin1String("</") + m_Frames.last().closingTag + QLatin1Char('>');
    else
        m_Text += QLatin1String("/>");
    m_Frames.removeLast();
}

void XkUndoXmlContentHandler::Characters(const QString& text)
{
    m_Frames.last().object->Contents(text);
}

XkSingleSerializableXmlContentHandler::XkSingleSerializableXmlContentHandler(XkSerializable& object)
    : m_Object(object)
{ }

void XkSingleSerializableXmlContentHandler::StartElement(
    const QString& localName, const QXmlStreamAttributes& attributes)
{
    m_Object.StartElement(localName, attributes, m_Context);
}

void XkSingleSerializableXmlContentHandler::EndElement(const QString&)
{
    m_Object.EndElement(m_Context);
}

void XkSingleSerializableXmlContentHandler::Characters(const QString& text)
{
    m_Object.Contents(text);
}
