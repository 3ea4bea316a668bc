// The shared core of the part readers: node stack, attribute slots, the
// reading protocol and the load messages.
#include "kernel/storage/XkInputStorage.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/storage/XkZip.h"

#include <QCoreApplication>

namespace {

QString InputText(const char* text)
{
    return QCoreApplication::translate("XkInputStorage", text);
}


} // namespace

// Parts

bool XkInputStorage::LoadPart::HasPart(const QString&) const
{
    return false;
}

QByteArray XkInputStorage::LoadPart::GetPart(const QString&)
{
    return QByteArray();
}

QByteArray XkInputStorage::LoadPart::TakePart(const QString& name)
{
    return GetPart(name);
}

bool XkInputStorage::LoadPartFromZip::HasPart(const QString& name) const
{
    return m_Zip.Find(name) != nullptr;
}

QByteArray XkInputStorage::LoadPartFromZip::GetPart(const QString& name)
{
    return m_Zip[name];
}

QByteArray XkInputStorage::LoadPartFromZip::TakePart(const QString& name)
{
    return m_Zip.Take(name);
}

// Nodes

XkInputStorage::AttributeIterator::AttributeIterator(const XkInputStorage& storage)
    : m_Node(storage.m_Current ? storage.m_Current->attributes : nullptr)
{
    SkipRead();
}

void XkInputStorage::AttributeIterator::Next()
{
    if (m_Node) {
        m_Node = m_Node->next;
        SkipRead();
    }
}

void XkInputStorage::AttributeIterator::SkipRead()
{
    while (m_Node && m_Node->repr != ReprBinary && m_Node->repr != ReprXml)
        m_Node = m_Node->next;
}

// Construction

XkInputStorage::XkInputStorage(const XkTags& tags, XkElementDirectory& directory, XkDeserializeContext& context,
    LoadPart& loadPart, QStringList& warnings, qint32 loadVersion)
    : m_Tags(tags)
    , m_Directory(directory)
    , m_LoadPart(loadPart)
    , m_Context(context)
    , m_DefaultLanguage(QStringLiteral("en-GB"))
    , m_Slots(c_SlotCount, nullptr)
    , m_Warnings(warnings)
    , m_SavedLoadVersion(XkSerializable::c_LoadVersion)
{
    XkSerializable::c_LoadVersion = loadVersion;
    m_Context.SetInputStorage(this);
}

XkInputStorage::XkInputStorage(XkInputStorage& parent)
    : m_Tags(parent.m_Tags)
    , m_Directory(parent.m_Directory)
    , m_LoadPart(parent.m_LoadPart)
    , m_Context(parent.m_Context)
    , m_DefaultLanguage(parent.m_DefaultLanguage)
    , m_Slots(c_SlotCount, nullptr)
    , m_Warnings(parent.m_Warnings)
    , m_Parent(&parent)
    , m_SavedLoadVersion(XkSerializable::c_LoadVersion)
{
    m_Context.SetInputStorage(this);
}

XkInputStorage::~XkInputStorage()
{
    XkSerializable::c_LoadVersion = m_SavedLoadVersion;
    if (m_Parent)
        m_Context.SetInputStorage(m_Parent);
    for (ElementNode* element = m_Current; element; element = element->enclosing)
        FreeAttributes(element->attributes);
    FreeElements(m_Current);
    FreeElements(m_FreeElements);
    FreeAttributes(m_FreeAttributes);
}

void XkInputStorage::FreeAttributes(AttributeNode* node)
{
    while (node) {
        AttributeNode* next = node->next;
        delete node;
        node = next;
    }
}

void XkInputStorage::FreeElements(ElementNode* node)
{
    while (node) {
        ElementNode* next = node->enclosing;
        delete node;
        node = next;
    }
}

// The node stack

void XkInputStorage::PushElement(XkTag tag)
{
    PushElement(tag, QByteArray(), 0);
}

void XkInputStorage::PushElement(XkTag tag, const QByteArray& data, quint32 position)
{
    ElementNode* node = m_FreeElements;
    if (node)
        m_FreeElements = node->enclosing;
    else
        node = new ElementNode;
    node->tag = tag;
    node->repr = ReprBinary;
    node->data = data;
    node->position = position;
    node->attributes = nullptr;
    node->enclosing = m_Current;
    m_Current = node;
    ++m_Depth;
}

void XkInputStorage::PopElement()
{
    ElementNode* element = m_Current;
    if (!element)
        ThrowInvalidCase("PopElement");
    for (AttributeNode* node = element->attributes; node;) {
        AttributeNode* next = node->next;
        m_Slots[node->tag - c_FirstAttributeTag] = node->shadowed;
        node->shadowed = nullptr;
        node->next = m_FreeAttributes;
        m_FreeAttributes = node;
        node = next;
    }
    --m_Depth;
    m_Current = element->enclosing;
    element->attributes = nullptr;
    element->data.clear();
    element->position = 0;
    element->enclosing = m_FreeElements;
    m_FreeElements = element;
}

XkInputStorage::AttributeNode* XkInputStorage::AttachAttribute(XkTag tag, DataRepr repr)
{
    // The storage forms check tags and open elements before they attach.
    if (!IsAttributeTag(tag) || !m_Current)
        ThrowInvalidCase("PushAttribute");
    AttributeNode* node = m_FreeAttributes;
    if (node)
        m_FreeAttributes = node->next;
    else
        node = new AttributeNode;
    node->storage = this;
    node->tag = tag;
    node->depth = m_Depth;
    node->repr = repr;
    AttributeNode*& slot = m_Slots[tag - c_FirstAttributeTag];
    node->shadowed = slot;
    node->next = m_Current->attributes;
    slot = node;
    m_Current->attributes = node;
    return node;
}

XkInputStorage::AttributeNode* XkInputStorage::PushAttribute(XkTag tag, const QByteArray& bytes, DataRepr repr)
{
    AttributeNode* node = AttachAttribute(tag, repr);
    node->bytes = bytes;
    return node;
}

XkInputStorage::AttributeNode* XkInputStorage::AllocAttribute(XkTag tag)
{
    AttributeNode* node = AttachAttribute(tag, ReprAllocated);
    // Keep a buffer of our own for reuse; let go of a shared one.
    if (node->bytes.isDetached())
        node->bytes.resize(0);
    else
        node->bytes = QByteArray();
    return node;
}

XkInputStorage::AttributeNode* XkInputStorage::operator[](XkTag tag)
{
    if (!IsAttributeTag(tag))
        return nullptr;
    AttributeNode* node = m_Slots[tag - c_FirstAttributeTag];
    return node && node->depth == m_Depth ? node : nullptr;
}

const XkInputStorage::AttributeNode* XkInputStorage::operator[](XkTag tag) const
{
    return const_cast<XkInputStorage&>(*this)[tag];
}

// The reading protocol

void XkInputStorage::ReadEmptyElement()
{
    for (;;) {
        switch (ReadToken()) {
        case EndElement:
            return;
        case Data:
            if (!Current().DataIsWhitespace())
                WarnUnexpectedData(CurrentTag());
            break;
        case BeginElement:
            DiscardUnexpectedElement();
            break;
        default:
            ThrowInvalidCase("ReadEmptyElement");
        }
    }
}

void XkInputStorage::DiscardElement()
{
    for (int open = 1;;) {
        switch (ReadToken()) {
        case BeginElement:
            ++open;
            break;
        case Data:
            break;
        case EndElement:
            if (--open == 0)
                return;
            break;
        default:
            ThrowInvalidCase("DiscardElement");
        }
    }
}

void XkInputStorage::DiscardUnexpectedElement()
{
    WarnUnexpectedElement(CurrentTag());
    DiscardElement();
}

XkInputStorage::ElementNode& XkInputStorage::Current() const
{
    if (!m_Current)
        ThrowInvalidCase("Current");
    return *m_Current;
}

void XkInputStorage::ThrowInvalidCase(const char* operation)
{
    throw XkSystemException(XkSystemException::InvalidCaseDetail(QString::fromLatin1(operation)));
}

// Messages

QString XkInputStorage::ElementName(XkTag elementTag) const
{
    return m_Tags.NameInMessage(elementTag);
}

QString XkInputStorage::AttributeName(XkTag attributeTag, XkTag elementTag) const
{
    return m_Tags.NameInMessage(attributeTag, elementTag);
}

void XkInputStorage::ThrowMissingAttribute(XkTag elementTag, XkTag attributeTag) const
{
    throw XkUserException(InputText("Missing attribute %1 for element %2")
            .arg(AttributeName(attributeTag, elementTag), ElementName(elementTag)));
}

void XkInputStorage::ThrowMissingAttribute(XkTag attributeTag) const
{
    ThrowMissingAttribute(CurrentTag(), attributeTag);
}

void XkInputStorage::ThrowUnexpectedAttribute(XkTag elementTag, XkTag attributeTag) const
{
    throw XkUserException(InputText("Unexpected attribute %1 for element %2")
            .arg(AttributeName(attributeTag, elementTag), ElementName(elementTag)));
}

namespace {

QString OutOfBoundsText(const QString& value, const QString& attribute, const QString& element,
    const QString& minimum, const QString& maximum)
{
    return InputText("Value %1 of attribute %2 of element %3 is not between %4 and %5, inclusive.")
        .arg(value, attribute, element, minimum, maximum);
}

} // namespace

void XkInputStorage::ThrowOutOfBounds(XkTag elementTag, XkTag attributeTag, qint32 minimum, qint32 maximum,
    qint32 value) const
{
    throw XkUserException(OutOfBoundsText(QString::number(value), AttributeName(attributeTag, elementTag),
        ElementName(elementTag), QString::number(minimum), QString::number(maximum)));
}

void XkInputStorage::ThrowOutOfBounds(XkTag elementTag, XkTag attributeTag, quint32 minimum, quint32 maximum,
    quint32 value) const
{
    throw XkUserException(OutOfBoundsText(QString::number(value), AttributeName(attributeTag, elementTag),
        ElementName(elementTag), QString::number(minimum), QString::number(maximum)));
}

void XkInputStorage::ThrowOutOfBounds(XkTag elementTag, XkTag attributeTag, double minimum, double maximum,
    double value) const
{
    throw XkUserException(OutOfBoundsText(QString::number(value), AttributeName(attributeTag, elementTag),
        ElementName(elementTag), QString::number(minimum), QString::number(maximum)));
}

void XkInputStorage::ThrowOutOfBounds(XkTag attributeTag, qint32 minimum, qint32 maximum, qint32 value) const
{
    ThrowOutOfBounds(CurrentTag(), attributeTag, minimum, maximum, value);
}

void XkInputStorage::ThrowOutOfBounds(XkTag attributeTag, quint32 minimum, quint32 maximum, quint32 value) const
{
    ThrowOutOfBounds(CurrentTag(), attributeTag, minimum, maximum, value);
}

void XkInputStorage::ThrowUnexpectedElement(XkTag elementTag) const
{
    throw XkUserException(InputText("Unexpected element %1").arg(ElementName(elementTag)));
}

void XkInputStorage::ThrowUnexpectedData(XkTag elementTag) const
{
    throw XkUserException(InputText("Unexpected data for element %1").arg(ElementName(elementTag)));
}

void XkInputStorage::ThrowUnexpectedMultipleData(XkTag elementTag) const
{
    throw XkUserException(InputText("Unexpected multiple data for element %1").arg(ElementName(elementTag)));
}

void XkInputStorage::ThrowMissingElement(XkTag elementTag) const
{
    throw XkUserException(InputText("Missing required element %1").arg(ElementName(elementTag)));
}

void XkInputStorage::ThrowMissingData(XkTag elementTag) const
{
    throw XkUserException(InputText("Missing data for element %1").arg(ElementName(elementTag)));
}

void XkInputStorage::ThrowUnexpectedEndElement(XkTag elementTag) const
{
    throw XkUserException(InputText("Unexpected end element inside %1").arg(ElementName(elementTag)));
}

void XkInputStorage::ThrowWrongData(const QString& reason, XkTag elementTag) const
{
    throw XkUserException(InputText("Wrong data for element %1: %2").arg(ElementName(elementTag), reason));
}

void XkInputStorage::ThrowWrongAttribute(const QString& reason, XkTag elementTag, XkTag attributeTag) const
{
    throw XkUserException(InputText("Wrong attribute %1 for element %2: %3")
            .arg(AttributeName(attributeTag, elementTag), ElementName(elementTag), reason));
}

void XkInputStorage::ThrowCannotMap(const char* dataText, const char* attributeText, XkTag elementTag,
    XkTag attributeTag) const
{
    if (attributeTag == c_DataTag)
        throw XkUserException(InputText(dataText).arg(ElementName(elementTag)));
    throw XkUserException(InputText(attributeText).arg(AttributeName(attributeTag, elementTag), ElementName(elementTag)));
}

void XkInputStorage::ThrowCannotMapToNamedObject(XkTag elementTag, XkTag attributeTag) const
{
    ThrowCannotMap("Cannot map data for element %1 to a model object",
        "Cannot map attribute %1 for element %2 to a model object", elementTag, attributeTag);
}

void XkInputStorage::ThrowCannotMapToSerializable(XkTag elementTag, XkTag attributeTag) const
{
    ThrowCannotMap("Cannot map data for element %1 to an element",
        "Cannot map attribute %1 for element %2 to an element", elementTag, attributeTag);
}

void XkInputStorage::ThrowCannotMapToNamedVariable(XkTag elementTag, XkTag attributeTag) const
{
    ThrowCannotMap("Cannot map data for element %1 to a variable object",
        "Cannot map attribute %1 for element %2 to a variable object", elementTag, attributeTag);
}

void XkInputStorage::ThrowCannotMapToNamedSubmodel(XkTag elementTag, XkTag attributeTag) const
{
    ThrowCannotMap("Cannot map data for element %1 to a submodel object",
        "Cannot map attribute %1 for element %2 to a submodel object", elementTag, attributeTag);
}

void XkInputStorage::ThrowCannotMapToNamedUnit(XkTag elementTag, XkTag attributeTag) const
{
    ThrowCannotMap("Cannot map data for element %1 to a unit object",
        "Cannot map attribute %1 for element %2 to a unit object", elementTag, attributeTag);
}

void XkInputStorage::ThrowCannotMapToNamedDiagram(XkTag elementTag, XkTag attributeTag) const
{
    ThrowCannotMap("Cannot map data for element %1 to a diagram object",
        "Cannot map attribute %1 for element %2 to a diagram object", elementTag, attributeTag);
}

void XkInputStorage::ThrowCannotMapToNamedType(XkTag elementTag, XkTag attributeTag) const
{
    ThrowCannotMap("Cannot map data for element %1 to a type object",
        "Cannot map attribute %1 for element %2 to a type object", elementTag, attributeTag);
}

void XkInputStorage::ThrowCannotMapToBook(XkTag elementTag, XkTag attributeTag) const
{
    ThrowCannotMap("Cannot map data for element %1 to a book", "Cannot map attribute %1 for element %2 to a book",
        elementTag, attributeTag);
}

void XkInputStorage::ThrowCannotMapToDiagram(XkTag elementTag, XkTag attributeTag) const
{
    ThrowCannotMap("Cannot map data for element %1 to a diagram of a book",
        "Cannot map attribute %1 for element %2 to a diagram of a book", elementTag, attributeTag);
}

void XkInputStorage::ThrowCannotMapToGuiSymbol(XkTag elementTag, XkTag attributeTag) const
{
    ThrowCannotMap("Cannot map data for element %1 to a symbol of a diagram",
        "Cannot map attribute %1 for element %2 to a symbol of a diagram", elementTag, attributeTag);
}

void XkInputStorage::AddWarning(const QString& text)
{
    m_Warnings.append(text);
}

void XkInputStorage::WarnUnexpectedElement(XkTag elementTag)
{
    AddWarning(InputText("Unexpected element %1").arg(ElementName(elementTag)));
}

void XkInputStorage::WarnUnexpectedAttribute(XkTag elementTag, XkTag attributeTag)
{
    WarnUnexpectedAttribute(elementTag, AttributeName(attributeTag, elementTag));
}

void XkInputStorage::WarnUnexpectedAttribute(XkTag elementTag, const QString& attributeName)
{
    AddWarning(InputText("Unexpected attribute %1 for element %2").arg(attributeName, ElementName(elementTag)));
}

void XkInputStorage::WarnUnexpectedData(XkTag elementTag)
{
    AddWarning(InputText("Unexpected data for element %1").arg(ElementName(elementTag)));
}

void XkInputStorage::WarnUnexpectedMultipleData(XkTag elementTag)
{
    AddWarning(InputText("Unexpected multiple data for element %1").arg(ElementName(elementTag)));
}

void XkInputStorage::WarnMissingElement(XkTag elementTag)
{
    AddWarning(InputText("Missing required element %1").arg(ElementName(elementTag)));
}

void XkInputStorage::WarnMissingData(XkTag elementTag)
{
    AddWarning(InputText("Missing data for element %1").arg(ElementName(elementTag)));
}

void XkInputStorage::WarnWrongData(const QString& reason, XkTag elementTag)
{
    AddWarning(InputText("Wrong data for element %1: %2").arg(ElementName(elementTag), reason));
}

void XkInputStorage::WarnWrongAttribute(const QString& reason, XkTag elementTag, XkTag attributeTag)
{
    AddWarning(InputText("Wrong attribute %1 for element %2: %3")
            .arg(AttributeName(attributeTag, elementTag), ElementName(elementTag), reason));
}
