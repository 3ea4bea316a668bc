// The text of an XML Schema document, written declaration by declaration
// through Qt's XML stream writer.
#pragma once

#include <QStack>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <functional>

class QIODevice;

// Element names carry the prefix "xsd" and the system's own types the prefix
// "t"; the writer declares neither: its user does, with UseNamespace. Every
// Begin operation is matched by its End in nesting order. The writer
// reports and raises nothing.
class XkXsd
{
public:
    enum Declaration
    {
        Schema = 0,
        Sequence = 1,
        All = 2,
        Choice = 3,
        Element = 5,
        ComplexType = 6,
        Derivation = 7, // a simple-content extension or an empty type's restriction
        AttributeGroupReference = 8,
    };

    // The value types of attributes, simple elements and simple children.
    enum SimpleType
    {
        Double,
        Byte,
        Short,
        Int,
        Long,
        UnsignedByte,
        UnsignedShort,
        UnsignedInt,
        UnsignedLong,
        DateTime,
        Date,
        Time,
        String,
        Token,
        NmToken,
        NmTokens,
        Id,
        IdRef,
        IdRefs,
        Language,
        AnyUri,
        Notation,
        Boolean,
        Base64Binary,
        HexBinary,
        Logical,
        Integer,
        Real,
        SimpleTypeCount
    };
    // The XSD type name of a simple type ("xsd:double" ... "t:real").
    static QString SimpleTypeName(SimpleType type);

    // Attaches the device; the XML declaration and the schema element with
    // its version and qualification defaults.
    void Begin(QIODevice* device, int version);
    // Closes everything and detaches the device.
    void End();

    void UseDefaultNamespace(const QString& namespaceName);
    void UseNamespace(const QString& namespaceName, const QString& prefix);
    void ImportXsd(const QString& namespaceName, const QString& location);
    void IncludeXsd(const QString& namespaceName, const QString& location);
    void AddNotation(const QString& name, const QString& systemId, const QString& publicId);
    void AddAnnotation(const QString& text);
    void AddComment(const QString& text);
    // "minOccurs" unless min is 1, "maxOccurs" unless max is 1.
    void AddMinMaxOccurs(unsigned min, int max);

    // A name with ":" refers to another namespace's element ("ref").
    void AddElement(const QString& name, const QString& typeName, unsigned min, int max, const QString& annotation);
    // Always "name" and "type", also for a name with ":".
    void AddElement(const QString& name, SimpleType type, unsigned min, int max, const QString& annotation);
    void BeginElement(const QString& name, unsigned min, int max, const QString& annotation);
    void EndElement();

    // An empty name gives an anonymous type.
    void BeginComplexType(const QString& name, bool mixed);
    void EndComplexType();
    void BeginSimpleContentType(const QString& name, SimpleType type, const QString& annotation);
    void EndSimpleContentType();
    void AddEmptyType(const QString& name, const QString& annotation);
    void BeginEmptyType(const QString& name, const QString& annotation);
    void EndEmptyType();

    void BeginSequence(unsigned min, int max);
    void EndSequence();
    void BeginAll(unsigned min, int max);
    void EndAll();
    void BeginChoice(unsigned min, int max);
    void EndChoice();

    // Inside a reference to an attribute group the attribute operations
    // write nothing: the group stands for them.
    void BeginRefAttributeGroup(const QString& name);
    void EndRefAttributeGroup();
    void AddAttribute(const QString& name, SimpleType type, bool required);
    void AddAttribute(const QString& name, SimpleType type, const QString& value, bool fixed);
    // An enumeration restricting the base type.
    void AddAttribute(const QString& name, const QStringList& values, SimpleType base, bool required);
    void AddAttribute(const QString& name, const QStringList& values, const QString& value, SimpleType base, bool fixed);

private:
    bool AttributesSuppressed() const;
    void NameOrReference(const QString& name, const QString& typeName);
    // An element declaration named by naming, with its occurrences and an
    // optional annotation.
    void ElementDeclaration(const QString& annotation, const std::function<void()>& naming, unsigned min, int max);
    void BeginGroup(Declaration declaration, const char* element, unsigned min, int max);
    void EndDerivation();
    void Enumeration(const QStringList& values, SimpleType base);

    QStack<Declaration> m_Declarations;
    QXmlStreamWriter m_Writer;
};
