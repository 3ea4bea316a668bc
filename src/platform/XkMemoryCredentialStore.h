// A credential store that keeps its secrets in this process's memory.
#pragma once

#include "platform/XkCredentialStore.h"

#include <QHash>
#include <QMutex>

// The secrets live as long as the store: for the session when no keyring
// runs, and for a test.
class XkMemoryCredentialStore : public XkCredentialStore
{
public:
    bool Store(const QString& item, const QString& secret) override;
    std::optional<QString> Lookup(const QString& item) override;
    bool Remove(const QString& item) override;

private:
    QMutex m_Mutex;
    QHash<QString, QString> m_Secrets;
};
