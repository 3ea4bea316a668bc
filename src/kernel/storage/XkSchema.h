// The schema builder: every part format describes its grammar once, through
// this interface, and gets a DTD or an XML Schema from it.
#pragma once

#include "kernel/storage/XkXsd.h"

#include <QBuffer>
#include <QMultiMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class XkDtd;

// A fill function uses a builder in this order: the namespaces first; then
// imports, annotations and notations; the root; then the element
// declarations one after the other, never nested. Inside an element: at most
// one content model (a sequence, all or choice group; a choice may stand in
// a sequence), children only inside a group, then the attributes. AsText
// once at the end. Element names are passed without a prefix; a name with ":"
// names an element of another namespace. A maximum below zero is unbounded.
// Builders live in the routine that uses them.
class XkSchema
{
public:
    virtual bool IsDtd() const = 0;
    virtual QString AsText() = 0;
    virtual void UseDefaultNamespace(const QString& namespaceName, const QString& prefix) = 0;
    virtual void UseNamespace(const QString& namespaceName, const QString& prefix) = 0;
    virtual void ImportXsd(const QString& namespaceName, const QString& location) = 0;
    virtual void IncludeXsd(const QString& namespaceName, const QString& location) = 0;
    virtual void AddNotation(const QString& name, const QString& systemId, const QString& publicId) = 0;
    virtual void AddRoot(const QString& name) = 0;
    virtual void AddChild(const QString& name, unsigned min = 1, int max = 1) = 0;
    virtual void AddSimpleChild(const QString& name, XkXsd::SimpleType type, unsigned min = 1, int max = 1) = 0;
    virtual void AddEmptyElement(const QString& name, const QString& annotation) = 0;
    virtual void AddSimpleElement(const QString& name, XkXsd::SimpleType type, const QString& annotation) = 0;
    virtual void BeginElement(const QString& name, const QString& annotation) = 0;
    virtual void EndElement() = 0;
    virtual void BeginEmptyElement(const QString& name, const QString& annotation) = 0;
    virtual void EndEmptyElement() = 0;
    virtual void BeginSimpleElement(const QString& name, XkXsd::SimpleType type, const QString& annotation) = 0;
    virtual void EndSimpleElement() = 0;
    virtual void BeginSequence(unsigned min = 1, int max = 1) = 0;
    virtual void EndSequence() = 0;
    virtual void BeginAll(unsigned min = 1, int max = 1) = 0;
    virtual void EndAll() = 0;
    virtual void BeginChoice(unsigned min = 1, int max = 1) = 0;
    virtual void EndChoice() = 0;
    virtual void BeginRefAttributeGroup(const QString& name) = 0;
    virtual void EndRefAttributeGroup() = 0;
    virtual void AddAttribute(const QString& name, XkXsd::SimpleType type, bool required) = 0;
    virtual void AddAttribute(const QString& name, XkXsd::SimpleType type, const QString& value, bool fixed) = 0;
    virtual void AddAttribute(const QString& name, const QStringList& values, bool required) = 0;
    virtual void AddAttribute(const QString& name, const QStringList& values, const QString& value, bool fixed) = 0;
    virtual void AddNotationAttribute(const QString& name, const QStringList& notations, bool required) = 0;
    virtual void AddNotationAttribute(
        const QString& name, const QStringList& notations, const QString& value, bool fixed)
        = 0;
    virtual void AddAnnotation(const QString& text) = 0;

protected:
    ~XkSchema() = default;
};

// Writes a DTD through an XkDtd that the caller owns and keeps alive. The
// element names get the default namespace's prefix; the namespace
// declarations become fixed attributes of the first element that gets
// attributes or ends after them (the root, since fill functions declare it
// first). An all group becomes a repeatable choice.
class XkDtdSchema final : public XkSchema
{
public:
    explicit XkDtdSchema(XkDtd& dtd);

    bool IsDtd() const override { return true; }
    QString AsText() override;
    void UseDefaultNamespace(const QString& namespaceName, const QString& prefix) override;
    void UseNamespace(const QString& namespaceName, const QString& prefix) override;
    void ImportXsd(const QString&, const QString&) override { }
    void IncludeXsd(const QString&, const QString&) override { }
    void AddNotation(const QString& name, const QString& systemId, const QString& publicId) override;
    void AddRoot(const QString&) override { }
    void AddChild(const QString& name, unsigned min = 1, int max = 1) override;
    void AddSimpleChild(const QString& name, XkXsd::SimpleType type, unsigned min = 1, int max = 1) override;
    void AddEmptyElement(const QString& name, const QString& annotation) override;
    void AddSimpleElement(const QString& name, XkXsd::SimpleType type, const QString& annotation) override;
    void BeginElement(const QString& name, const QString& annotation) override;
    void EndElement() override;
    void BeginEmptyElement(const QString& name, const QString& annotation) override;
    void EndEmptyElement() override { }
    void BeginSimpleElement(const QString& name, XkXsd::SimpleType type, const QString& annotation) override;
    void EndSimpleElement() override { }
    void BeginSequence(unsigned min = 1, int max = 1) override;
    void EndSequence() override;
    void BeginAll(unsigned min = 1, int max = 1) override;
    void EndAll() override;
    void BeginChoice(unsigned min = 1, int max = 1) override;
    void EndChoice() override;
    void BeginRefAttributeGroup(const QString&) override { }
    void EndRefAttributeGroup() override { }
    void AddAttribute(const QString& name, XkXsd::SimpleType type, bool required) override;
    void AddAttribute(const QString& name, XkXsd::SimpleType type, const QString& value, bool fixed) override;
    void AddAttribute(const QString& name, const QStringList& values, bool required) override;
    void AddAttribute(const QString& name, const QStringList& values, const QString& value, bool fixed) override;
    void AddNotationAttribute(const QString& name, const QStringList& notations, bool required) override;
    void AddNotationAttribute(
        const QString& name, const QStringList& notations, const QString& value, bool fixed) override;
    void AddAnnotation(const QString& text) override;

    // The DTD attribute type of a simple type ("CDATA", "ID", ...).
    static QString AttributeType(XkXsd::SimpleType type);

private:
    enum class ElementForm
    {
        Open,
        Empty,
        Data,
    };
    void StartElement(const QString& name, const QString& annotation, ElementForm form);
    // Opens the current element's attribute list when none is open, with the
    // pending namespace declarations first.
    void PrepareAttribute();
    void WriteNamespaces();

    XkDtd* m_Dtd;
    QString m_CurrentElement;
    // Namespace name to prefix (empty for the default), not yet written;
    // newest first among equal names.
    QMultiMap<QString, QString> m_Namespaces;
};

// Writes an XML Schema through an XkXsd that the caller owns, into a buffer of
// its own. Every element gets a global "xsd:element" and a global complex
// type named after it with "Type" appended.
class XkXsdSchema final : public XkSchema
{
public:
    XkXsdSchema(XkXsd& xsd, int version);

    bool IsDtd() const override { return false; }
    QString AsText() override;
    void UseDefaultNamespace(const QString& namespaceName, const QString& prefix) override;
    void UseNamespace(const QString& namespaceName, const QString& prefix) override;
    void ImportXsd(const QString& namespaceName, const QString& location) override;
    void IncludeXsd(const QString& namespaceName, const QString& location) override;
    void AddNotation(const QString& name, const QString& systemId, const QString& publicId) override;
    void AddRoot(const QString&) override { }
    void AddChild(const QString& name, unsigned min = 1, int max = 1) override;
    void AddSimpleChild(const QString& name, XkXsd::SimpleType type, unsigned min = 1, int max = 1) override;
    void AddEmptyElement(const QString& name, const QString& annotation) override;
    // Written as BeginSimpleElement and EndSimpleElement together.
    void AddSimpleElement(const QString& name, XkXsd::SimpleType type, const QString& annotation) override;
    void BeginElement(const QString& name, const QString& annotation) override;
    void EndElement() override;
    void BeginEmptyElement(const QString& name, const QString& annotation) override;
    void EndEmptyElement() override;
    void BeginSimpleElement(const QString& name, XkXsd::SimpleType type, const QString& annotation) override;
    void EndSimpleElement() override;
    void BeginSequence(unsigned min = 1, int max = 1) override;
    void EndSequence() override;
    void BeginAll(unsigned min = 1, int max = 1) override;
    void EndAll() override;
    void BeginChoice(unsigned min = 1, int max = 1) override;
    void EndChoice() override;
    void BeginRefAttributeGroup(const QString& name) override;
    void EndRefAttributeGroup() override;
    void AddAttribute(const QString& name, XkXsd::SimpleType type, bool required) override;
    void AddAttribute(const QString& name, XkXsd::SimpleType type, const QString& value, bool fixed) override;
    void AddAttribute(const QString& name, const QStringList& values, bool required) override;
    void AddAttribute(const QString& name, const QStringList& values, const QString& value, bool fixed) override;
    void AddNotationAttribute(const QString& name, const QStringList& notations, bool required) override;
    void AddNotationAttribute(
        const QString& name, const QStringList& notations, const QString& value, bool fixed) override;
    void AddAnnotation(const QString& text) override;

private:
    // The global element and the name of its type.
    QString DeclareElement(const QString& name);

    XkXsd& m_Xsd;
    QBuffer m_Buffer;
};

// One schema the store-schemas routine writes: its files are base name
// ".dtd" and ".xsd".
struct XkSchemaPart
{
    QString baseName;
    std::function<void(XkSchema&)> fill;
};

// "%1/Resources/Schemas/1", %1 the installation folder.
QString XkSchemasDirPath(const QString& installationFolder);
// Runs each part's fill function against a fresh DTD builder (not indented)
// and a fresh XSD builder (version 1) and writes both texts as UTF-8 into the
// folder, which is made when missing. "Cannot open %1 for writing" or
// "Cannot write to %1" when a file cannot be written.
void XkStoreSchemas(const QString& folder, const QVector<XkSchemaPart>& parts);
