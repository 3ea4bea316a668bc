// The XSD writer.
#include "kernel/storage/XkXsd.h"

#include <QIODevice>

namespace {
const char* const c_SimpleTypeNames[] = { "xsd:double", "xsd:byte", "xsd:short", "xsd:int", "xsd:long",
    "xsd:unsignedByte", "xsd:unsignedShort", "xsd:unsignedInt", "xsd:unsignedLong", "xsd:dateTime", "xsd:date",
    "xsd:time", "xsd:string", "xsd:token", "xsd:NMTOKEN", "xsd:NMTOKENS", "xsd:ID", "xsd:IDREF", "xsd:IDREFS",
    "xsd:language", "xsd:anyURI", "xsd:NOTATION", "xsd:boolean", "xsd:base64Binary", "xsd:hexBinary", "t:logical",
    "t:integer", "t:real" };
static_assert(std::size(c_SimpleTypeNames) == XkXsd::SimpleTypeCount);
} // namespace

QString XkXsd::SimpleTypeName(SimpleType type)
{
    Q_ASSERT(type >= 0 && type < SimpleTypeCount);
    return QLatin1String(c_SimpleTypeNames[type]);
}

void XkXsd::Begin(QIODevice* device, int version)
{
    m_Writer.setDevice(device);
    m_Writer.setAutoFormatting(true);
    m_Writer.setAutoFormattingIndent(3);
    m_Writer.writeStartDocument();
    m_Writer.writeStartElement(QStringLiteral("xsd:schema"));
    m_Writer.writeAttribute(QStringLiteral("version"), QString::number(version));
    m_Writer.writeAttribute(QStringLiteral("elementFormDefault"), QStringLiteral("qualified"));
    m_Writer.writeAttribute(QStringLiteral("attributeFormDefault"), QStringLiteral("unqualified"));
    m_Declarations.push(Schema);
}

void XkXsd::End()
{
    if (!m_Writer.device())
        return;
    m_Writer.writeEndElement();
    m_Writer.writeEndDocument();
    m_Writer.setDevice(nullptr);
    m_Declarations.clear();
}

void XkXsd::UseDefaultNamespace(const QString& namespaceName)
{
    m_Writer.writeAttribute(QStringLiteral("xmlns"), namespaceName);
    m_Writer.writeAttribute(QStringLiteral("targetNamespace"), namespaceName);
}

void XkXsd::UseNamespace(const QString& namespaceName, const QString& prefix)
{
    m_Writer.writeAttribute(QStringLiteral("xmlns:") + prefix, namespaceName);
}

void XkXsd::ImportXsd(const QString& namespaceName, const QString& location)
{
    m_Writer.writeEmptyElement(QStringLiteral("xsd:import"));
    m_Writer.writeAttribute(QStringLiteral("namespace"), namespaceName);
    if (!location.isEmpty())
        m_Writer.writeAttribute(QStringLiteral("schemaLocation"), location);
}

void XkXsd::IncludeXsd(const QString& namespaceName, const QString& location)
{
    m_Writer.writeEmptyElement(QStringLiteral("xsd:include"));
    m_Writer.writeAttribute(QStringLiteral("namespace"), namespaceName);
    m_Writer.writeAttribute(QStringLiteral("schemaLocation"), location);
}

void XkXsd::AddNotation(const QString& name, const QString& systemId, const QString& publicId)
{
    m_Writer.writeEmptyElement(QStringLiteral("xsd:notation"));
    m_Writer.writeAttribute(QStringLiteral("name"), name);
    if (!systemId.isEmpty())
        m_Writer.writeAttribute(QStringLiteral("system"), systemId);
    if (!publicId.isEmpty())
        m_Writer.writeAttribute(QStringLiteral("public"), publicId);
}

void XkXsd::AddAnnotation(const QString& text)
{
    if (text.isEmpty())
        return;
    m_Writer.writeStartElement(QStringLiteral("xsd:annotation"));
    m_Writer.writeTextElement(QStringLiteral("xsd:documentation"), text);
    m_Writer.writeEndElement();
}

void XkXsd::AddComment(const QString& text)
{
    if (!text.isEmpty())
        m_Writer.writeComment(text);
}

void XkXsd::AddMinMaxOccurs(unsigned min, int max)
{
    if (min != 1)
        m_Writer.writeAttribute(QStringLiteral("minOccurs"), QString::number(min));
    if (max != 1)
        m_Writer.writeAttribute(
            QStringLiteral("maxOccurs"), max < 0 ? QStringLiteral("unbounded") : QString::number(max));
}

void XkXsd::NameOrReference(const QString& name, const QString& typeName)
{
    if (name.contains(u':')) {
        m_Writer.writeAttribute(QStringLiteral("ref"), name);
    } else {
        m_Writer.writeAttribute(QStringLiteral("name"), name);
        m_Writer.writeAttribute(QStringLiteral("type"), typeName);
    }
}

void XkXsd::AddElement(const QString& name, const QString& typeName, unsigned min, int max, const QString& annotation)
{
    ElementDeclaration(annotation, [&] { NameOrReference(name, typeName); }, min, max);
}

void XkXsd::AddElement(const QString& name, SimpleType type, unsigned min, int max, const QString& annotation)
{
    ElementDeclaration(
        annotation,
        [&] {
            m_Writer.writeAttribute(QStringLiteral("name"), name);
            m_Writer.writeAttribute(QStringLiteral("type"), SimpleTypeName(type));
        },
        min, max);
}

void XkXsd::ElementDeclaration(
    const QString& annotation, const std::function<void()>& naming, unsigned min, int max)
{
    // Empty unless the annotation gives it content.
    if (annotation.isEmpty())
        m_Writer.writeEmptyElement(QStringLiteral("xsd:element"));
    else
        m_Writer.writeStartElement(QStringLiteral("xsd:element"));
    naming();
    AddMinMaxOccurs(min, max);
    if (!annotation.isEmpty()) {
        AddAnnotation(annotation);
        m_Writer.writeEndElement();
    }
}

void XkXsd::BeginElement(const QString& name, unsigned min, int max, const QString& annotation)
{
    m_Declarations.push(Element);
    m_Writer.writeStartElement(QStringLiteral("xsd:element"));
    m_Writer.writeAttribute(name.contains(u':') ? QStringLiteral("ref") : QStringLiteral("name"), name);
    AddMinMaxOccurs(min, max);
    AddAnnotation(annotation);
}

void XkXsd::EndElement()
{
    m_Declarations.pop();
    m_Writer.writeEndElement();
}

void XkXsd::BeginComplexType(const QString& name, bool mixed)
{
    m_Writer.writeStartElement(QStringLiteral("xsd:complexType"));
    m_Declarations.push(ComplexType);
    if (!name.isEmpty())
        m_Writer.writeAttribute(QStringLiteral("name"), name);
    if (mixed)
        m_Writer.writeAttribute(QStringLiteral("mixed"), QStringLiteral("true"));
}

void XkXsd::EndComplexType()
{
    m_Declarations.pop();
    m_Writer.writeEndElement();
}

void XkXsd::BeginSimpleContentType(const QString& name, SimpleType type, const QString& annotation)
{
    m_Writer.writeStartElement(QStringLiteral("xsd:complexType"));
    if (!name.isEmpty())
        m_Writer.writeAttribute(QStringLiteral("name"), name);
    AddAnnotation(annotation);
    m_Writer.writeStartElement(QStringLiteral("xsd:simpleContent"));
    m_Writer.writeStartElement(QStringLiteral("xsd:extension"));
    m_Writer.writeAttribute(QStringLiteral("base"), SimpleTypeName(type));
    m_Declarations.push(Derivation);
}

void XkXsd::EndDerivation()
{
    // The derivation, the content and the complex type.
    m_Declarations.pop();
    m_Writer.writeEndElement();
    m_Writer.writeEndElement();
    m_Writer.writeEndElement();
}

void XkXsd::EndSimpleContentType()
{
    EndDerivation();
}

void XkXsd::AddEmptyType(const QString& name, const QString& annotation)
{
    m_Writer.writeStartElement(QStringLiteral("xsd:complexType"));
    if (!name.isEmpty())
        m_Writer.writeAttribute(QStringLiteral("name"), name);
    AddAnnotation(annotation);
    m_Writer.writeStartElement(QStringLiteral("xsd:complexContent"));
    m_Writer.writeEmptyElement(QStringLiteral("xsd:restriction"));
    m_Writer.writeAttribute(QStringLiteral("base"), QStringLiteral("xsd:anyType"));
    m_Writer.writeEndElement();
    m_Writer.writeEndElement();
}

void XkXsd::BeginEmptyType(const QString& name, const QString& annotation)
{
    m_Writer.writeStartElement(QStringLiteral("xsd:complexType"));
    if (!name.isEmpty())
        m_Writer.writeAttribute(QStringLiteral("name"), name);
    AddAnnotation(annotation);
    m_Writer.writeStartElement(QStringLiteral("xsd:complexContent"));
    m_Writer.writeStartElement(QStringLiteral("xsd:restriction"));
    m_Writer.writeAttribute(QStringLiteral("base"), QStringLiteral("xsd:anyType"));
    m_Declarations.push(Derivation);
}

void XkXsd::EndEmptyType()
{
    EndDerivation();
}

void XkXsd::BeginGroup(Declaration declaration, const char* element, unsigned min, int max)
{
    m_Declarations.push(declaration);
    m_Writer.writeStartElement(QLatin1String(element));
    AddMinMaxOccurs(min, max);
}

void XkXsd::BeginSequence(unsigned min, int max)
{
    BeginGroup(Sequence, "xsd:sequence", min, max);
}

void XkXsd::EndSequence()
{
    EndElement();
}

void XkXsd::BeginAll(unsigned min, int max)
{
    BeginGroup(All, "xsd:all", min, max);
}

void XkXsd::EndAll()
{
    EndElement();
}

void XkXsd::BeginChoice(unsigned min, int max)
{
    BeginGroup(Choice, "xsd:choice", min, max);
}

void XkXsd::EndChoice()
{
    EndElement();
}

void XkXsd::BeginRefAttributeGroup(const QString& name)
{
    m_Declarations.push(AttributeGroupReference);
    m_Writer.writeEmptyElement(QStringLiteral("xsd:attributeGroup"));
    m_Writer.writeAttribute(QStringLiteral("ref"), name);
}

void XkXsd::EndRefAttributeGroup()
{
    m_Declarations.pop();
}

bool XkXsd::AttributesSuppressed() const
{
    return !m_Declarations.isEmpty() && m_Declarations.top() == AttributeGroupReference;
}

void XkXsd::AddAttribute(const QString& name, SimpleType type, bool required)
{
    if (AttributesSuppressed())
        return;
    m_Writer.writeEmptyElement(QStringLiteral("xsd:attribute"));
    NameOrReference(name, SimpleTypeName(type));
    if (required)
        m_Writer.writeAttribute(QStringLiteral("use"), QStringLiteral("required"));
}

void XkXsd::AddAttribute(const QString& name, SimpleType type, const QString& value, bool fixed)
{
    if (AttributesSuppressed())
        return;
    m_Writer.writeEmptyElement(QStringLiteral("xsd:attribute"));
    NameOrReference(name, SimpleTypeName(type));
    m_Writer.writeAttribute(fixed ? QStringLiteral("fixed") : QStringLiteral("default"), value);
}

void XkXsd::Enumeration(const QStringList& values, SimpleType base)
{
    m_Writer.writeStartElement(QStringLiteral("xsd:simpleType"));
    m_Writer.writeStartElement(QStringLiteral("xsd:restriction"));
    m_Writer.writeAttribute(QStringLiteral("base"), SimpleTypeName(base));
    for (const QString& value : values) {
        m_Writer.writeEmptyElement(QStringLiteral("xsd:enumeration"));
        m_Writer.writeAttribute(QStringLiteral("value"), value);
    }
    m_Writer.writeEndElement();
    m_Writer.writeEndElement();
    m_Writer.writeEndElement(); // the attribute
}

void XkXsd::AddAttribute(const QString& name, const QStringList& values, SimpleType base, bool required)
{
    if (AttributesSuppressed())
        return;
    m_Writer.writeStartElement(QStringLiteral("xsd:attribute"));
    m_Writer.writeAttribute(QStringLiteral("name"), name);
    if (required)
        m_Writer.writeAttribute(QStringLiteral("use"), QStringLiteral("required"));
    Enumeration(values, base);
}

void XkXsd::AddAttribute(
    const QString& name, const QStringList& values, const QString& value, SimpleType base, bool fixed)
{
    if (AttributesSuppressed())
        return;
    m_Writer.writeStartElement(QStringLiteral("xsd:attribute"));
    m_Writer.writeAttribute(QStringLiteral("name"), name);
    m_Writer.writeAttribute(fixed ? QStringLiteral("fixed") : QStringLiteral("default"), value);
    Enumeration(values, base);
}
