// The keys documents' tags and schema.
#include "kernel/storage/XkKeyStorage.h"

#include "kernel/crypto/XkClKeysDocument.h"

#include <memory>

namespace {
const char* const c_XmlSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

// A registered element name without its "encr:" prefix.
QString KeyElementName(const XkTags& tags, XkTag tag)
{
    const QString name = QLatin1String(tags.GlobalName(tag));
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

QString KeyAttributeName(const XkTags& tags, XkTag tag, XkTag element)
{
    return QLatin1String(tags.Name(tag, element));
}
} // namespace

void XkRegisterKeyTags(XkTags& tags)
{
    using namespace XkKeyTags;
    tags.Register(c_Keys, "encr:Keys", XkTags::c_NoTag, XkTags::c_NoTag);
    tags.Register(c_PrivateKey, "encr:PrivateKey", XkTags::c_NoTag, XkTags::c_NoTag);
    tags.Register(c_Owner, "Owner", c_PrivateKey, XkTags::c_NoTag);
    tags.Register(c_Mail, "Mail", c_PrivateKey, XkTags::c_NoTag);
    tags.Register(c_Uid, "UID", c_PrivateKey, XkTags::c_NoTag);
    tags.Register(c_Revoked, "Revoked", c_PrivateKey, XkTags::c_NoTag);
    tags.Register(c_CreateTime, "CreateTime", c_PrivateKey, XkTags::c_NoTag);
    tags.Register(c_BackupTime, "BackupTime", c_PrivateKey, XkTags::c_NoTag);
    tags.Register(c_UploadTime, "UploadTime", c_PrivateKey, XkTags::c_NoTag);
    tags.Register(c_PublicKey, "encr:PublicKey", XkTags::c_NoTag, XkTags::c_NoTag);
    tags.Register(c_Owner, "Owner", c_PublicKey, XkTags::c_NoTag);
}

void XkFillKeySchema(XkSchema& schema, const XkTags& tags)
{
    using namespace XkKeyTags;
    schema.UseDefaultNamespace(QLatin1String(XkClKeysDocument::c_Namespace), QLatin1String(XkClKeysDocument::c_Prefix));
    schema.UseNamespace(QLatin1String(c_XmlSchemaNamespace), QStringLiteral("xsd"));

    const QString keys = KeyElementName(tags, c_Keys);
    const QString privateKey = KeyElementName(tags, c_PrivateKey);
    const QString publicKey = KeyElementName(tags, c_PublicKey);
    schema.AddRoot(keys);

    schema.BeginElement(keys, QStringLiteral("Root of keys document"));
    schema.BeginSequence(0, -1);
    schema.AddChild(privateKey, 0, 1);
    schema.AddChild(publicKey, 0, 1);
    schema.EndSequence();
    schema.EndElement();

    schema.BeginSimpleElement(privateKey, XkXsd::String, QStringLiteral("Private key, used for decryption"));
    const struct
    {
        XkTag tag;
        XkXsd::SimpleType type;
        bool required;
    } privateAttributes[] = {
        { c_Owner, XkXsd::String, true },
        { c_Mail, XkXsd::AnyUri, true },
        { c_Uid, XkXsd::HexBinary, true },
        { c_Revoked, XkXsd::Boolean, false },
        { c_CreateTime, XkXsd::DateTime, true },
        { c_BackupTime, XkXsd::DateTime, false },
        { c_UploadTime, XkXsd::DateTime, false },
    };
    for (const auto& attribute : privateAttributes)
        schema.AddAttribute(KeyAttributeName(tags, attribute.tag, c_PrivateKey), attribute.type, attribute.required);
    schema.EndSimpleElement();

    schema.BeginSimpleElement(publicKey, XkXsd::String, QStringLiteral("Public key, used for encryption"));
    schema.AddAttribute(KeyAttributeName(tags, c_Owner, c_PublicKey), XkXsd::String, true);
    schema.EndSimpleElement();
}

XkSchemaPart XkKeySchemaPart()
{
    auto tags = std::make_shared<XkTags>();
    XkRegisterKeyTags(*tags);
    return XkSchemaPart { QStringLiteral("keys"), [tags](XkSchema& schema) { XkFillKeySchema(schema, *tags); } };
}
