// Property XML: the text snapshot of persistent objects. One element per
// object, one attribute per property, children as child elements; every
// value is the lower-case hexadecimal form of the bytes a QDataStream writes
// for it, so that any value survives as an attribute without escaping.
//
// The stream is fixed at data-stream version 12 (Qt 4.6 to 4.8), big-endian,
// reals as 8-byte doubles, so that stored texts keep their bytes.
#pragma once

#include "foundation/XkLiveRegistry.h"
#include "foundation/XkSimpleType.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <QVector>
#include <QXmlStreamAttributes>
#include <typeinfo>
#include <vector>

class XkDeserializer;
class XkDeserializeContext;
class XkRootDeserializer;
class XkSerializable;

inline void XkPreparePropertyStream(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_4_8);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// The byte forms that differ from the type's own stream operators: a
// logical is its code sign-extended to 8 bytes; a plain vector of bool is a
// 4-byte count and one byte per element.
void XkWritePropertyValue(QDataStream& stream, const XkLogical& value);
void XkWritePropertyValue(QDataStream& stream, const std::vector<bool>& value);
void XkReadPropertyValue(QDataStream& stream, XkLogical& value);
void XkReadPropertyValue(QDataStream& stream, std::vector<bool>& value);

template <class T> void XkWritePropertyValue(QDataStream& stream, const T& value)
{
    stream << value;
}

template <class T> void XkReadPropertyValue(QDataStream& stream, T& value)
{
    stream >> value;
}

// Raises XkSystemException for a property value too short for its type.
[[noreturn]] void XkThrowShortValue(const std::type_info& type);

// Hexadecimal text to bytes (XkDeserializer::StringToByte).
void XkStringToByte(QStringView text, QByteArray& bytes);

// Bytes to text, two lower-case hexadecimal digits a byte, high half first.
QString XkByteToString(const QByteArray& bytes);

template <class T> QByteArray ObjectToByte(const T& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    XkPreparePropertyStream(stream);
    XkWritePropertyValue(stream, value);
    return bytes;
}

template <class T> QString ObjectToString(const T& value)
{
    return XkByteToString(ObjectToByte(value));
}

// Reads a value from the bytes of a property value. Values come from the
// clipboard and old documents: bytes too short for the type raise
// XkSystemException and leave the value unchanged, rather than yielding
// what a stream read past its end gives.
template <class T> void ByteToObject(const QByteArray& bytes, T& value)
{
    QDataStream stream(bytes);
    XkPreparePropertyStream(stream);
    T read {};
    XkReadPropertyValue(stream, read);
    if (stream.status() != QDataStream::Ok)
        XkThrowShortValue(typeid(T));
    value = std::move(read);
}

// Reads the attribute of that name into the value: false, and the value
// unchanged, when the attribute is missing or empty.
template <class T> bool GetAttribute(const QString& name, const QXmlStreamAttributes& attributes, T& value)
{
    const QStringView text = attributes.value(name);
    if (text.isEmpty())
        return false;
    QByteArray bytes;
    XkStringToByte(text, bytes);
    ByteToObject(bytes, value);
    return true;
}

// Reads an address attribute with the current address form. The result is a
// stored id, to be mapped through the load context before use.
bool GetAddressAttribute(const QString& name, const QXmlStreamAttributes& attributes, XkLiveId& address);

// Hexadecimal digits of either case accumulated from the left; at the first
// other character ok (when given) is set false and the value so far
// returned. ok is never set true.
qptrdiff HexToPtrdiff(QStringView text, bool* ok = nullptr);

// The events of one read, in document order; element and attribute names
// are local names.
class XkXmlEventHandler
{
public:
    virtual void StartElement(const QString& localName, const QXmlStreamAttributes& attributes) = 0;
    virtual void EndElement(const QString& localName) = 0;
    virtual void Characters(const QString& text) = 0;

protected:
    ~XkXmlEventHandler() = default;
};

// Raises XkSystemException when the text is not well-formed XML.
void XkCheckPropertyXml(const QString& text);
// Checks the whole text first and then hands its events to the handler, so
// that a text that does not parse is never applied in part. Character data
// outside the outermost element is not reported.
void XkReadPropertyXml(const QString& text, XkXmlEventHandler& handler);

// The reader's handler: a stack of receivers, the root deserializer first.
// Each element start is handed to the receiver on top, which creates the
// element's receiver; character data goes to the receiver on top.
class XkXmlContentHandler : public XkXmlEventHandler
{
public:
    explicit XkXmlContentHandler(XkRootDeserializer& root);

    void StartElement(const QString& localName, const QXmlStreamAttributes& attributes) override;
    void EndElement(const QString& localName) override;
    void Characters(const QString& text) override;

private:
    XkDeserializeContext& m_Context;
    QVector<XkDeserializer*> m_Receivers;
};
