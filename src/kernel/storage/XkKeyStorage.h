// The tags of keys documents (the recipients' keys of a package, the user's
// key list) and their schema.
#pragma once

#include "kernel/storage/XkSchema.h"
#include "kernel/storage/XkTags.h"

namespace XkKeyTags {
constexpr XkTag c_Keys = 5988; // "encr:Keys", the root
constexpr XkTag c_PrivateKey = 5989; // "encr:PrivateKey"
constexpr XkTag c_PublicKey = 5990; // "encr:PublicKey"
// Attributes of a private key; "Owner" also of a public key.
constexpr XkTag c_Owner = 100;
constexpr XkTag c_Mail = 101;
constexpr XkTag c_Uid = 102;
constexpr XkTag c_Revoked = 103;
constexpr XkTag c_CreateTime = 104;
constexpr XkTag c_BackupTime = 105;
constexpr XkTag c_UploadTime = 106;
} // namespace XkKeyTags

// Registers the elements and attributes of keys documents, so that they
// share a document's number space.
void XkRegisterKeyTags(XkTags& tags);
// Declares the grammar of a keys document: a root holding any number of
// private and public keys, each with its text and attributes. A document
// without keys is valid.
void XkFillKeySchema(XkSchema& schema, const XkTags& tags);
// The keys document among the schemas the store-schemas routine writes:
// "keys.dtd" and "keys.xsd".
XkSchemaPart XkKeySchemaPart();
