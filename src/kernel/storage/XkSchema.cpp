// The DTD and XSD schema builders and the store-schemas routine.
#include "kernel/storage/XkSchema.h"

#include "foundation/XkException.h"
#include "foundation/XkStd.h"
#include "kernel/storage/XkDtd.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

// --- DTD builder -------------------------------------------------------------------

XkDtdSchema::XkDtdSchema(XkDtd& dtd)
    : m_Dtd(&dtd)
{ }

QString XkDtdSchema::AttributeType(XkXsd::SimpleType type)
{
    switch (type) {
    case XkXsd::NmToken:
        return QStringLiteral("NMTOKEN");
    case XkXsd::NmTokens:
        return QStringLiteral("NMTOKENS");
    case XkXsd::Id:
        return QStringLiteral("ID");
    case XkXsd::IdRef:
        return QStringLiteral("IDREF");
    case XkXsd::IdRefs:
        return QStringLiteral("IDREFS");
    case XkXsd::Notation:
        return QStringLiteral("NOTATION");
    default:
        return QStringLiteral("CDATA");
    }
}

QString XkDtdSchema::AsText()
{
    if (m_Dtd->AttributesOpen())
        m_Dtd->EndAttributes();
    return m_Dtd->AsText();
}

void XkDtdSchema::UseDefaultNamespace(const QString& namespaceName, const QString& prefix)
{
    m_Namespaces.insert(namespaceName, QString());
    if (!prefix.isEmpty()) {
        m_Namespaces.insert(namespaceName, prefix);
        m_Dtd->Elements().SetPrefix(prefix);
    }
}

void XkDtdSchema::UseNamespace(const QString& namespaceName, const QString& prefix)
{
    m_Namespaces.insert(namespaceName, prefix);
}

void XkDtdSchema::AddNotation(const QString& name, const QString& systemId, const QString& publicId)
{
    m_Dtd->Elements().AddNotation(name, systemId, publicId);
}

void XkDtdSchema::AddChild(const QString& name, unsigned min, int max)
{
    m_Dtd->Elements().AddChild(name, min, max);
}

void XkDtdSchema::AddSimpleChild(const QString& name, XkXsd::SimpleType, unsigned min, int max)
{
    m_Dtd->Elements().AddChild(name, min, max);
}

void XkDtdSchema::StartElement(const QString& name, const QString& annotation, ElementForm form)
{
    // The previous element's attribute list goes behind its declaration,
    // then this element's comment and declaration follow.
    if (m_Dtd->AttributesOpen())
        m_Dtd->EndAttributes();
    m_Dtd->Elements().AddComment(annotation);
    m_Dtd->EndAttributes();
    switch (form) {
    case ElementForm::Open:
        m_Dtd->Elements().BeginElement(name);
        break;
    case ElementForm::Empty:
        m_Dtd->Elements().AddEmptyElement(name);
        break;
    case ElementForm::Data:
        m_Dtd->Elements().AddDataElement(name);
        break;
    }
    m_CurrentElement = name;
}

void XkDtdSchema::AddEmptyElement(const QString& name, const QString& annotation)
{
    StartElement(name, annotation, ElementForm::Empty);
}

void XkDtdSchema::AddSimpleElement(const QString& name, XkXsd::SimpleType, const QString& annotation)
{
    StartElement(name, annotation, ElementForm::Data);
}

void XkDtdSchema::BeginElement(const QString& name, const QString& annotation)
{
    StartElement(name, annotation, ElementForm::Open);
}

void XkDtdSchema::EndElement()
{
    m_Dtd->Elements().EndElement();
    if (!m_Namespaces.isEmpty()) {
        if (!m_Dtd->AttributesOpen())
            m_Dtd->BeginAttributes(m_CurrentElement);
        WriteNamespaces();
        m_Dtd->EndAttributes();
    }
    m_CurrentElement.clear();
}

void XkDtdSchema::BeginEmptyElement(const QString& name, const QString& annotation)
{
    StartElement(name, annotation, ElementForm::Empty);
}

void XkDtdSchema::BeginSimpleElement(const QString& name, XkXsd::SimpleType, const QString& annotation)
{
    StartElement(name, annotation, ElementForm::Data);
}

void XkDtdSchema::BeginSequence(unsigned min, int max)
{
    m_Dtd->Elements().BeginSequence(min, max);
}

void XkDtdSchema::EndSequence()
{
    m_Dtd->Elements().EndSequence();
}

void XkDtdSchema::BeginAll(unsigned min, int)
{
    // A DTD has no all group: its members become a repeatable choice.
    m_Dtd->Elements().BeginChoice(min, -1);
}

void XkDtdSchema::EndAll()
{
    m_Dtd->Elements().EndChoice();
}

void XkDtdSchema::BeginChoice(unsigned min, int max)
{
    m_Dtd->Elements().BeginChoice(min, max);
}

void XkDtdSchema::EndChoice()
{
    m_Dtd->Elements().EndChoice();
}

void XkDtdSchema::WriteNamespaces()
{
    for (auto pair = m_Namespaces.cbegin(); pair != m_Namespaces.cend(); ++pair) {
        const QString name = pair.value().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + pair.value();
        m_Dtd->Attributes().AddAttribute(name, QStringLiteral("CDATA"), pair.key(), true);
    }
    m_Namespaces.clear();
}

void XkDtdSchema::PrepareAttribute()
{
    if (m_Dtd->AttributesOpen())
        return;
    m_Dtd->BeginAttributes(m_CurrentElement);
    WriteNamespaces();
}

void XkDtdSchema::AddAttribute(const QString& name, XkXsd::SimpleType type, bool required)
{
    PrepareAttribute();
    m_Dtd->Attributes().AddAttribute(name, AttributeType(type), required);
}

void XkDtdSchema::AddAttribute(const QString& name, XkXsd::SimpleType type, const QString& value, bool fixed)
{
    PrepareAttribute();
    m_Dtd->Attributes().AddAttribute(name, AttributeType(type), value, fixed);
}

void XkDtdSchema::AddAttribute(const QString& name, const QStringList& values, bool required)
{
    PrepareAttribute();
    m_Dtd->Attributes().AddAttribute(name, values, required);
}

void XkDtdSchema::AddAttribute(const QString& name, const QStringList& values, const QString& value, bool fixed)
{
    PrepareAttribute();
    m_Dtd->Attributes().AddAttribute(name, values, value, fixed);
}

void XkDtdSchema::AddNotationAttribute(const QString& name, const QStringList& notations, bool required)
{
    PrepareAttribute();
    m_Dtd->Attributes().AddNotationAttribute(name, notations, required);
}

void XkDtdSchema::AddNotationAttribute(
    const QString& name, const QStringList& notations, const QString& value, bool fixed)
{
    PrepareAttribute();
    m_Dtd->Attributes().AddNotationAttribute(name, notations, value, fixed);
}

void XkDtdSchema::AddAnnotation(const QString& text)
{
    m_Dtd->Elements().AddComment(text);
}

// --- XSD builder -------------------------------------------------------------------

XkXsdSchema::XkXsdSchema(XkXsd& xsd, int version)
    : m_Xsd(xsd)
{
    m_Buffer.open(QIODevice::WriteOnly | QIODevice::Truncate);
    m_Xsd.Begin(&m_Buffer, version);
}

QString XkXsdSchema::AsText()
{
    m_Xsd.End();
    return QString::fromUtf8(m_Buffer.data());
}

void XkXsdSchema::UseDefaultNamespace(const QString& namespaceName, const QString& prefix)
{
    m_Xsd.UseDefaultNamespace(namespaceName);
    if (!prefix.isEmpty())
        m_Xsd.UseNamespace(namespaceName, prefix);
}

void XkXsdSchema::UseNamespace(const QString& namespaceName, const QString& prefix)
{
    m_Xsd.UseNamespace(namespaceName, prefix);
}

void XkXsdSchema::ImportXsd(const QString& namespaceName, const QString& location)
{
    m_Xsd.ImportXsd(namespaceName, location);
}

void XkXsdSchema::IncludeXsd(const QString& namespaceName, const QString& location)
{
    m_Xsd.IncludeXsd(namespaceName, location);
}

void XkXsdSchema::AddNotation(const QString& name, const QString& systemId, const QString& publicId)
{
    m_Xsd.AddNotation(name, systemId, publicId);
}

void XkXsdSchema::AddChild(const QString& name, unsigned min, int max)
{
    m_Xsd.AddElement(name, name + QStringLiteral("Type"), min, max, QString());
}

void XkXsdSchema::AddSimpleChild(const QString& name, XkXsd::SimpleType type, unsigned min, int max)
{
    m_Xsd.AddElement(name, type, min, max, QString());
}

QString XkXsdSchema::DeclareElement(const QString& name)
{
    const QString typeName = name + QStringLiteral("Type");
    m_Xsd.AddElement(name, typeName, 1, 1, QString());
    return typeName;
}

void XkXsdSchema::AddEmptyElement(const QString& name, const QString& annotation)
{
    m_Xsd.AddEmptyType(DeclareElement(name), annotation);
}

void XkXsdSchema::AddSimpleElement(const QString& name, XkXsd::SimpleType type, const QString& annotation)
{
    BeginSimpleElement(name, type, annotation);
    EndSimpleElement();
}

void XkXsdSchema::BeginElement(const QString& name, const QString& annotation)
{
    m_Xsd.BeginComplexType(DeclareElement(name), false);
    m_Xsd.AddAnnotation(annotation);
}

void XkXsdSchema::EndElement()
{
    m_Xsd.EndComplexType();
}

void XkXsdSchema::BeginEmptyElement(const QString& name, const QString& annotation)
{
    m_Xsd.BeginEmptyType(DeclareElement(name), annotation);
}

void XkXsdSchema::EndEmptyElement()
{
    m_Xsd.EndEmptyType();
}

void XkXsdSchema::BeginSimpleElement(const QString& name, XkXsd::SimpleType type, const QString& annotation)
{
    m_Xsd.BeginSimpleContentType(DeclareElement(name), type, annotation);
}

void XkXsdSchema::EndSimpleElement()
{
    m_Xsd.EndSimpleContentType();
}

void XkXsdSchema::BeginSequence(unsigned min, int max)
{
    m_Xsd.BeginSequence(min, max);
}

void XkXsdSchema::EndSequence()
{
    m_Xsd.EndSequence();
}

void XkXsdSchema::BeginAll(unsigned min, int max)
{
    m_Xsd.BeginAll(min, max);
}

void XkXsdSchema::EndAll()
{
    m_Xsd.EndAll();
}

void XkXsdSchema::BeginChoice(unsigned min, int max)
{
    m_Xsd.BeginChoice(min, max);
}

void XkXsdSchema::EndChoice()
{
    m_Xsd.EndChoice();
}

void XkXsdSchema::BeginRefAttributeGroup(const QString& name)
{
    m_Xsd.BeginRefAttributeGroup(name);
}

void XkXsdSchema::EndRefAttributeGroup()
{
    m_Xsd.EndRefAttributeGroup();
}

void XkXsdSchema::AddAttribute(const QString& name, XkXsd::SimpleType type, bool required)
{
    m_Xsd.AddAttribute(name, type, required);
}

void XkXsdSchema::AddAttribute(const QString& name, XkXsd::SimpleType type, const QString& value, bool fixed)
{
    m_Xsd.AddAttribute(name, type, value, fixed);
}

void XkXsdSchema::AddAttribute(const QString& name, const QStringList& values, bool required)
{
    m_Xsd.AddAttribute(name, values, XkXsd::String, required);
}

void XkXsdSchema::AddAttribute(const QString& name, const QStringList& values, const QString& value, bool fixed)
{
    m_Xsd.AddAttribute(name, values, value, XkXsd::String, fixed);
}

void XkXsdSchema::AddNotationAttribute(const QString& name, const QStringList& notations, bool required)
{
    m_Xsd.AddAttribute(name, notations, XkXsd::Notation, required);
}

void XkXsdSchema::AddNotationAttribute(
    const QString& name, const QStringList& notations, const QString& value, bool fixed)
{
    m_Xsd.AddAttribute(name, notations, value, XkXsd::Notation, fixed);
}

void XkXsdSchema::AddAnnotation(const QString& text)
{
    m_Xsd.AddAnnotation(text);
}

// --- the schema files ---------------------------------------------------------------

QString XkSchemasDirPath(const QString& installationFolder)
{
    return QStringLiteral("%1/Resources/Schemas/%2").arg(installationFolder, QStringLiteral("1"));
}

namespace {
void SchemaWriteFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    const QString nativePath = QDir::toNativeSeparators(path);
    if (!file.open(QIODevice::WriteOnly))
        throw XkUserException(XkFileErrorToString(
            file.error(), nativePath, QCoreApplication::translate("XkSchema", "Cannot open %1 for writing")));
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw XkUserException(XkFileErrorToString(
            file.error(), nativePath, QCoreApplication::translate("XkSchema", "Cannot write to %1")));
}
} // namespace

void XkStoreSchemas(const QString& folder, const QVector<XkSchemaPart>& parts)
{
    QDir().mkpath(folder);
    const QDir directory(folder);
    for (const XkSchemaPart& part : parts) {
        XkDtd dtd(false);
        XkDtdSchema dtdSchema(dtd);
        part.fill(dtdSchema);
        SchemaWriteFile(directory.filePath(part.baseName + QStringLiteral(".dtd")), dtdSchema.AsText());

        XkXsd xsd;
        XkXsdSchema xsdSchema(xsd, 1);
        part.fill(xsdSchema);
        SchemaWriteFile(directory.filePath(part.baseName + QStringLiteral(".xsd")), xsdSchema.AsText());
    }
}
