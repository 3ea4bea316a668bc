// Property XML: value encodings, the writer of XkSerializable, and the
// reader (the event source, the content handler and the element start of
// XkDeserializer).
#include "foundation/XkPropertyXml.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "foundation/XkTypeName.h"
#include "foundation/XkUndo.h"

#include <QTextStream>
#include <QXmlStreamReader>

namespace {

int HexDigitValue(QChar character)
{
    const char16_t code = character.unicode();
    if (code >= u'0' && code <= u'9')
        return code - u'0';
    if (code >= u'a' && code <= u'f')
        return code - u'a' + 10;
    if (code >= u'A' && code <= u'F')
        return code - u'A' + 10;
    return -1;
}

} // namespace

// --- Value encodings -------------------------------------------------------

void XkWritePropertyValue(QDataStream& stream, const XkLogical& value)
{
    stream << static_cast<qint64>(static_cast<qint32>(static_cast<int>(value)));
}

void XkWritePropertyValue(QDataStream& stream, const std::vector<bool>& value)
{
    stream << static_cast<quint32>(value.size());
    for (bool element : value)
        stream << static_cast<quint8>(element ? 1 : 0);
}

void XkReadPropertyValue(QDataStream& stream, XkLogical& value)
{
    qint64 code = 0;
    stream >> code;
    value = XkLogical(static_cast<qint32>(code));
}

// The count comes from outside: elements are read while bytes last, never
// reserved up front.
void XkReadPropertyValue(QDataStream& stream, std::vector<bool>& value)
{
    quint32 count = 0;
    stream >> count;
    value.clear();
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        quint8 element = 0;
        stream >> element;
        if (stream.status() == QDataStream::Ok)
            value.push_back(element != 0);
    }
}

void XkThrowShortValue(const std::type_info& type)
{
    throw XkSystemException(
        __LINE__, __FILE__, QStringLiteral("Property value too short for %1").arg(XkTypeName(type)));
}

QString XkByteToString(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

void XkStringToByte(QStringView text, QByteArray& bytes)
{
    const qsizetype count = text.size() / 2;
    bytes.resize(count);
    for (qsizetype i = 0; i < count; ++i) {
        // Characters other than hexadecimal digits count as 0.
        const int high = std::max(HexDigitValue(text[2 * i]), 0);
        const int low = std::max(HexDigitValue(text[2 * i + 1]), 0);
        bytes[i] = static_cast<char>(high * 16 + low);
    }
}

bool GetAddressAttribute(const QString& name, const QXmlStreamAttributes& attributes, XkLiveId& address)
{
    const QStringView text = attributes.value(name);
    if (text.isEmpty())
        return false;
    QByteArray bytes;
    XkStringToByte(text, bytes);
    // A key for the load context or the registry, never a pointer.
    address = XkDeserializeContext::ReadAddress(bytes);
    return true;
}

qptrdiff HexToPtrdiff(QStringView text, bool* ok)
{
    quintptr value = 0;
    for (QChar character : text) {
        const int digit = HexDigitValue(character);
        if (digit < 0) {
            if (ok)
                *ok = false;
            break;
        }
        value = value * 16 + static_cast<quintptr>(digit);
    }
    return static_cast<qptrdiff>(value);
}

// --- Reading ---------------------------------------------------------------

void XkCheckPropertyXml(const QString& text)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        throw XkSystemException(__LINE__, __FILE__,
            QStringLiteral("Property XML is not well-formed: %1 (line %2, column %3)")
                .arg(reader.errorString())
                .arg(reader.lineNumber())
                .arg(reader.columnNumber()));
    }
}

void XkReadPropertyXml(const QString& text, XkXmlEventHandler& handler)
{
    XkCheckPropertyXml(text);
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            handler.StartElement(reader.name().toString(), reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            handler.EndElement(reader.name().toString());
            break;
        case QXmlStreamReader::Characters:
            if (depth > 0)
                handler.Characters(reader.text().toString());
            break;
        default:
            break;
        }
    }
}

XkXmlContentHandler::XkXmlContentHandler(XkRootDeserializer& root)
    : m_Context(root)
{
    m_Receivers.append(&root);
}

void XkXmlContentHandler::StartElement(const QString& localName, const QXmlStreamAttributes& attributes)
{
    m_Receivers.append(m_Receivers.last()->StartElement(localName, attributes, m_Context));
}

// A collection deserializer deletes itself in EndElement: what the context
// is told afterwards is decided before.
void XkXmlContentHandler::EndElement(const QString&)
{
    XkDeserializer* receiver = m_Receivers.last();
    XkSerializable* finished = receiver->IsMetaDeserializer() ? nullptr : dynamic_cast<XkSerializable*>(receiver);
    receiver->EndElement(m_Context);
    if (finished)
        m_Context.OnElementFinished(*finished);
    m_Receivers.removeLast();
}

void XkXmlContentHandler::Characters(const QString& text)
{
    m_Receivers.last()->Contents(text);
}

XkDeserializer* XkDeserializer::StartElement(
    const QString& tag, const QXmlStreamAttributes& attributes, XkDeserializeContext& context)
{
    if (XkUndoManager* manager = context.UndoManager())
        manager->NotifyOwners(&XkUndoManagerOwner::UpdateProgress);
    XkDeserializer* child = CreateElement(tag, context, attributes);
    if (!child)
        ThrowFault(__LINE__, QStringLiteral("%1::CreateElement(%2) - No element with that name"), tag);
    if (!child->IsMetaDeserializer()) {
        if (auto* object = dynamic_cast<XkSerializable*>(child))
            context.OnElementCreated(*object);
    }
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringView name = attribute.name();
        if (name == c_AddressTag) {
            QByteArray bytes;
            StringToByte(attribute.value(), bytes);
            context.Register(bytes, child);
        } else if (name != c_MemberIDTag && name != c_ProcessTokenTag) {
            child->SetProperty(name.toString(), attribute.value().toString(), context);
        }
    }
    return child;
}

void XkDeserializer::SetProperty(const QString& name, const QString& hexText, XkDeserializeContext& context)
{
    QByteArray bytes;
    StringToByte(hexText, bytes);
    SetProperty(name, bytes, context);
}

void XkDeserializer::StringToByte(QStringView text, QByteArray& bytes)
{
    XkStringToByte(text, bytes);
}

// --- Writing ---------------------------------------------------------------

void XkSerializable::Serialize(QTextStream& stream) const
{
    stream << '<' << Tag();
    if (MustSerializeAddress()) {
        // Legacy documents name objects by element id; one without an id has
        // no address there.
        const bool idMode = SerializeAddress == &SerializeAddressAsId;
        if (!(c_StoreVersion >= 44 && idMode && ElementId() == 0))
            PropertyToStream(c_AddressTag, SerializeAddress(Address()), stream);
    }
    SerializeProperties(stream);
    if (HasSerializableChildren() || HasSerializableContents()) {
        stream << '>';
        SerializeContents(stream);
        SerializeChildren(stream);
        stream << "</" << Tag() << '>';
    } else {
        stream << "/>";
    }
}

void XkSerializable::SerializeToString(QString& text) const
{
    QTextStream stream(&text, QIODevice::WriteOnly | QIODevice::Text);
    Serialize(stream);
    stream.flush();
}

QString XkSerializable::SerializeToString() const
{
    QString text;
    SerializeToString(text);
    return text;
}

QString XkSerializable::SerializeProperty(const QString& name) const
{
    return QLatin1Char(' ') + name + QLatin1String("=\"") + PropertyToString(name) + QLatin1Char('"');
}

void XkSerializable::PropertyToStream(const QString& name, const QString& value, QTextStream& stream)
{
    stream << ' ' << name << "=\"" << value << '"';
}

QString XkSerializable::SerializeAddressAsLiveId(const XkSerializable* object)
{
    return ObjectToString(static_cast<quint64>(object ? object->LiveId() : 0));
}

QString XkSerializable::SerializeAddressAsId(const XkSerializable* object)
{
    return ObjectToString(static_cast<quint32>(object ? object->ElementId() : 0));
}

XkLiveId XkSerializable::DeserializeAddressFromLiveId(QDataStream& stream)
{
    quint64 id = 0;
    stream >> id;
    if (stream.status() != QDataStream::Ok)
        XkThrowShortValue(typeid(quint64));
    return id;
}

XkLiveId XkSerializable::DeserializeAddressFromId(QDataStream& stream)
{
    quint32 id = 0;
    stream >> id;
    if (stream.status() != QDataStream::Ok)
        XkThrowShortValue(typeid(quint32));
    return id;
}

QString XkSerializable::AddressToHex(const XkSerializable* object)
{
    return QString::number(object ? object->LiveId() : 0, 16);
}

XkLiveId XkSerializable::AddressFromHex(QStringView text)
{
    if (text.isEmpty() || text.size() > 16)
        return 0;
    XkLiveId id = 0;
    for (QChar character : text) {
        const int digit = HexDigitValue(character);
        if (digit < 0)
            return 0;
        id = id * 16 + static_cast<XkLiveId>(digit);
    }
    return id;
}
