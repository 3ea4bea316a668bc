// The process's credential store and the keychain operations over it.
#include "platform/XkCredentialStore.h"

#include "platform/XkSecretServiceCredentialStore.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct CurrentStore
{
    QMutex mutex;
    std::shared_ptr<XkCredentialStore> store;
};

CurrentStore& Installed()
{
    static CurrentStore current;
    return current;
}

QString UserItem(const QString& service)
{
    return service + QStringLiteral("//User");
}

QString PasswordItem(const QString& service)
{
    return service + QStringLiteral("//Password");
}
} // namespace

XkCredentialStore::~XkCredentialStore() = default;

std::shared_ptr<XkCredentialStore> XkCredentialStore::Current()
{
    CurrentStore& current = Installed();
    QMutexLocker locker(&current.mutex);
    if (!current.store)
        current.store = std::make_shared<XkSecretServiceCredentialStore>();
    return current.store;
}

std::shared_ptr<XkCredentialStore> XkCredentialStore::SetCurrent(std::shared_ptr<XkCredentialStore> store)
{
    CurrentStore& current = Installed();
    QMutexLocker locker(&current.mutex);
    std::swap(current.store, store);
    return store;
}

bool XkMacSystem::SetUserAndPasswordForService(const QString& service, const QString& user, const QString& password)
{
    const std::shared_ptr<XkCredentialStore> store = XkCredentialStore::Current();
    return store->Store(UserItem(service), user) && store->Store(PasswordItem(service), password);
}

bool XkMacSystem::GetUserAndPasswordForService(const QString& service, QString& user, QString& password)
{
    const std::shared_ptr<XkCredentialStore> store = XkCredentialStore::Current();
    const std::optional<QString> storedUser = store->Lookup(UserItem(service));
    const std::optional<QString> storedPassword = store->Lookup(PasswordItem(service));
    if (!storedUser || !storedPassword || storedUser->isEmpty() || storedPassword->isEmpty())
        return false;
    user = *storedUser;
    password = *storedPassword;
    return true;
}

bool XkMacSystem::DeleteUserAndPasswordForService(const QString& service)
{
    const std::shared_ptr<XkCredentialStore> store = XkCredentialStore::Current();
    return store->Remove(UserItem(service)) && store->Remove(PasswordItem(service));
}
