// The private key collection and its key list file.
#include "kernel/crypto/XkClContexts.h"

#include "foundation/XkException.h"
#include "foundation/XkStd.h"
#include "kernel/crypto/XkClKeysDocument.h"
#include "kernel/crypto/XkClUserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <unistd.h>

namespace {
QString ContextsTr(const char* text)
{
    return QCoreApplication::translate("XkClContexts", text);
}

QString ContextsPath(const QString& folder, const char* name)
{
    return QDir(folder).filePath(QLatin1String(name));
}

QString ContextsAbsolute(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

[[noreturn]] void ContextsFileError(const QFile& file, const char* text)
{
    throw XkUserException(XkFileErrorToString(file.error(), ContextsAbsolute(file.fileName()), ContextsTr(text)));
}

// Removes a file when it exists and renames another to its name.
void ContextsReplace(const QString& from, const QString& to)
{
    QFile target(to);
    if (target.exists() && !target.remove())
        ContextsFileError(target, "Cannot remove %1");
    QFile source(from);
    if (!source.rename(to))
        ContextsFileError(source, "Cannot rename %1");
}

const char* const c_BackupTitle = "Backup private keys";
} // namespace

QVector<XkPtr<XkClContext>> XkClContexts::Contexts() const
{
    QVector<XkPtr<XkClContext>> contexts;
    contexts.reserve(qsizetype(m_Contexts.size()));
    for (const auto& [id, key] : m_Contexts)
        contexts.append(key);
    return contexts;
}

QStringList XkClContexts::Ids() const
{
    QStringList ids;
    for (const auto& [id, key] : m_Contexts)
        ids.append(id);
    return ids;
}

XkPtr<XkClContext> XkClContexts::Find(const QString& id) const
{
    const auto found = m_Contexts.find(id);
    return found == m_Contexts.end() ? nullptr : found->second;
}

void XkClContexts::Load(const QString& folder)
{
    if (!QDir(folder).exists())
        throw XkUserException(ContextsTr("Cannot load key from directory %1. Directory does not exist").arg(folder));
    m_Folder = folder;
    m_LoadError.clear();
    LoadFile(ContextsPath(folder, c_PrivateKeyXmlFileName));
}

void XkClContexts::LoadFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    try {
        const QDomDocument document = XkClKeysDocument::ReadFile(path);
        const QDomElement root = document.documentElement();
        if (root.tagName() != QLatin1String(c_KeysElement))
            return;
        for (QDomElement child = root.firstChildElement(QLatin1String(XkClContext::c_KeyElementName)); !child.isNull();
             child = child.nextSiblingElement(QLatin1String(XkClContext::c_KeyElementName)))
            FromKeyElement(child);
    } catch (const XkUserException& error) {
        m_Contexts.clear();
        const QString text = ContextsTr("Error reading private keys from file %1").arg(path);
        m_LoadError = text + QLatin1Char('\n') + error.Message();
        XkClUserInterface::Current().Warning(text, error.Message());
    }
}

void XkClContexts::Store(const QString& folder)
{
    const QString text
        = ContextsTr("<b>Error writing private keys to disk.</b> <br>Private keys have not been stored!.");
    try {
        if (!m_LoadError.isEmpty())
            throw XkUserException(m_LoadError);
        WriteList(folder);
    } catch (const XkUserException& error) {
        XkClUserInterface::Current().Warning(text, error.Message());
    } catch (...) {
        XkClUserInterface::Current().Warning(text, QString());
    }
}

void XkClContexts::WriteList(const QString& folder)
{
    const QString listPath = ContextsPath(folder, c_PrivateKeyXmlFileName);
    const QString temporaryPath = ContextsPath(folder, "~Private keys.xml");
    {
        QFile file(temporaryPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ContextsFileError(file, "Cannot open %1 for writing");
        // The list holds encrypted keys; it is still nobody else's business.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QXmlStreamWriter writer(&file);
        XkClKeysDocument::SetUpWriter(writer);
        StoreKeys(writer);
        if (writer.hasError() || !file.flush() || ::fsync(file.handle()) != 0)
            ContextsFileError(file, "Cannot write to %1");
        file.close();
    }
    if (QFileInfo::exists(listPath))
        ContextsReplace(listPath, ContextsPath(folder, c_PrivateKeyXmlFileNameBak));
    QFile temporary(temporaryPath);
    if (!temporary.rename(listPath))
        ContextsFileError(temporary, "Cannot rename %1");
}

void XkClContexts::StoreKeys(QXmlStreamWriter& writer) const
{
    XkClKeysDocument::BeginDocument(writer);
    StoreKeysElement(writer);
    XkClKeysDocument::EndDocument(writer);
}

void XkClContexts::StoreKeysElement(QXmlStreamWriter& writer) const
{
    for (const auto& [id, key] : m_Contexts)
        key->Store(writer);
}

XkPtr<XkClContext> XkClContexts::FromKeyElement(const QDomElement& element)
{
    const XkPtr<XkClContext> key = new XkClContext();
    key->FromElement(element);
    if (key->Id().isEmpty())
        return nullptr;
    if (const XkPtr<XkClContext> present = Find(key->Id())) {
        present->SetRevoked(present->Revoked() || key->Revoked());
        return present;
    }
    AddPrivateKeyContext(key);
    return key;
}

void XkClContexts::AddPrivateKeyContext(const XkPtr<XkClContext>& key)
{
    m_Contexts[key->Id()] = key;
}

XkPtr<XkClContext> XkClContexts::CreatePrivateKeyContext(
    const QString& folder, const QString& owner, const QString& email, const QString& password)
{
    if (!QDir(folder).exists())
        throw XkUserException(
            ContextsTr("Cannot create new private key in directory %1. Directory not found").arg(folder));
    if (!m_LoadError.isEmpty())
        throw XkUserException(m_LoadError);
    m_Folder = folder;
    const XkPtr<XkClContext> key = new XkClContext(XkClContext::c_AlgorithmRsa);
    key->GenerateKey(folder, owner, email, password);
    AddPrivateKeyContext(key);
    Store(folder);
    return key;
}

void XkClContexts::RevokePrivateKeyContext(const QString& id)
{
    const XkPtr<XkClContext> key = Find(id);
    if (!key)
        throw XkUserException(ContextsTr("Cannot revoke non-existing key %1").arg(id));
    key->SetRevoked(true);
    Store(m_Folder);
}

void XkClContexts::SetBackupDate(const QDateTime& time)
{
    for (const auto& [id, key] : m_Contexts)
        key->SetBackupTime(time);
    Store(m_Folder);
}

QString XkClContexts::Backup(const QString& folder)
{
    XkClUserInterface& user = XkClUserInterface::Current();
    const QString title = ContextsTr(c_BackupTitle);
    QString target = ContextsPath(folder, c_PrivateKeyXmlFileName);
    if (QFileInfo::exists(target)) {
        if (!user.Question(title,
                ContextsTr("A private key file already exists in this directory.<br>Do you want to overwrite it?"))) {
            target = user.SaveFileName(title, folder, ContextsTr("XML files (*.xml)"));
            if (target.isEmpty())
                return QString();
        } else {
            const QString backup = ContextsPath(folder, c_PrivateKeyXmlFileNameBak);
            QFile former(backup);
            if (former.exists() && !former.remove())
                ContextsFileError(former, "Cannot remove file %1");
            QFile::rename(target, backup);
        }
    }
    // Each key's own former time, so that a failed copy changes nothing.
    std::map<QString, QDateTime> previous;
    for (const auto& [id, key] : m_Contexts)
        previous[id] = key->BackupTime();
    SetBackupDate(QDateTime::currentDateTimeUtc());
    if (m_LoadError.isEmpty() && QFile::copy(ContextsPath(m_Folder, c_PrivateKeyXmlFileName), target))
        return ContextsAbsolute(target);
    for (const auto& [id, key] : m_Contexts)
        key->SetBackupTime(previous[id]);
    Store(m_Folder);
    user.Information(
        title, ContextsTr("An error occured while backing up private keys. <br> <b>Files were not backed up.</b>"));
    return QString();
}

QVector<XkPtr<XkClContext>> XkClContexts::Restore(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        XkClUserInterface::Current().Information(
            ContextsTr("Restore private keys"), ContextsTr("Could not find file %1").arg(path));
        return {};
    }
    XkClContexts read;
    read.LoadFile(path);
    QVector<XkPtr<XkClContext>> added;
    for (const auto& [id, key] : read.m_Contexts) {
        if (!Find(id)) {
            AddPrivateKeyContext(key);
            added.append(key);
        }
    }
    // Keys read whole from elsewhere may replace a list that could not be
    // read; a restore file that could not be read either changes nothing.
    if (read.IsLoaded())
        m_LoadError.clear();
    Store(m_Folder);
    return added;
}
