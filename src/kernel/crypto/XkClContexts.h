// The user's private keys and the key list file that keeps them.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/crypto/XkClContext.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>
#include <map>

class QDomElement;
class QXmlStreamWriter;

// Keys by identifier, iterated in ascending order of the identifier, with
// the key folder last loaded or used to create a key. The key list "Private
// keys.xml" in the folder is a keys document with one "encr:PrivateKey"
// element per key; each write goes to "~Private keys.xml" first, which takes
// the list's name once complete, the former list becoming "Private
// keys.bak". A list that could not be read leaves the collection empty and
// marked not loaded: while the mark stands nothing is stored, so the only
// copy of the keys is never overwritten; a successful load of a folder or a
// restore clears it. Revocation is one-way: merging a key from elsewhere
// never clears its revoked flag.
class XkClContexts
{
public:
    static constexpr const char* c_PrivateKeyXmlFileName = "Private keys.xml";
    static constexpr const char* c_PrivateKeyXmlFileNameBak = "Private keys.bak";
    static constexpr const char* c_KeysElement = "encr:Keys";

    QVector<XkPtr<XkClContext>> Contexts() const;
    // The identifiers in ascending order.
    QStringList Ids() const;
    XkPtr<XkClContext> Find(const QString& id) const;
    int Count() const { return int(m_Contexts.size()); }
    void Clear() { m_Contexts.clear(); }
    const QString& Folder() const { return m_Folder; }
    // False after a key list could not be read, until a load or restore
    // succeeds.
    bool IsLoaded() const { return m_LoadError.isEmpty(); }

    // Reads "Private keys.xml" of an existing folder ("Cannot load key from
    // directory %1. Directory does not exist" otherwise); keys present stay.
    void Load(const QString& folder);
    // Reads a key list; a read error empties the collection, marks it not
    // loaded and shows "Error reading private keys from file %1".
    void LoadFile(const QString& path);
    // Writes the list into the folder; failures (and the refusal while not
    // loaded) are shown as "Error writing private keys to disk", not raised.
    void Store(const QString& folder);
    void StoreKeys(QXmlStreamWriter& writer) const;
    // Every key's element, in identifier order.
    void StoreKeysElement(QXmlStreamWriter& writer) const;

    // Reads a key element and merges it: a present key of its identifier
    // only takes on a revoked flag; otherwise the key is added.
    XkPtr<XkClContext> FromKeyElement(const QDomElement& element);
    void AddPrivateKeyContext(const XkPtr<XkClContext>& key);
    // Generates a key in an existing folder, adds it and stores the list.
    XkPtr<XkClContext> CreatePrivateKeyContext(
        const QString& folder, const QString& owner, const QString& email, const QString& password);
    // Marks a key revoked and stores the list; "Cannot revoke non-existing
    // key %1" for an unknown identifier.
    void RevokePrivateKeyContext(const QString& id);
    // Sets every key's backup time and stores the list.
    void SetBackupDate(const QDateTime& time);
    // Copies the key list into another folder; its absolute path, or empty
    // text when nothing was copied.
    QString Backup(const QString& folder);
    // Adds the keys of a key list file that are not present, stores the
    // list and returns them.
    QVector<XkPtr<XkClContext>> Restore(const QString& path);
    // Clears the not-loaded mark: the user restored keys and the list may
    // be written again.
    void ClearLoadError() { m_LoadError.clear(); }

private:
    void WriteList(const QString& folder);

    std::map<QString, XkPtr<XkClContext>> m_Contexts;
    QString m_Folder;
    // The message of the last failed read of the folder's list.
    QString m_LoadError;
};
