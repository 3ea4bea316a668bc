// Secrets kept in memory for the life of the store.
#include "platform/XkMemoryCredentialStore.h"

#include <QMutexLocker>

bool XkMemoryCredentialStore::Store(const QString& item, const QString& secret)
{
    QMutexLocker locker(&m_Mutex);
    m_Secrets.insert(item, secret);
    return true;
}

std::optional<QString> XkMemoryCredentialStore::Lookup(const QString& item)
{
    QMutexLocker locker(&m_Mutex);
    const auto found = m_Secrets.constFind(item);
    if (found == m_Secrets.constEnd())
        return std::nullopt;
    return *found;
}

bool XkMemoryCredentialStore::Remove(const QString& item)
{
    QMutexLocker locker(&m_Mutex);
    return m_Secrets.remove(item) > 0;
}
