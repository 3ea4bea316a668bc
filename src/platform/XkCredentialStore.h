// Secrets kept by the platform's keyring: the store's interface, the process's
// current store, and the keychain operations of the platform layer.
#pragma once

#include <QString>
#include <memory>
#include <optional>

// A store of named secrets. Secrets are never written to a clear-text file:
// a store keeps them in the desktop session's keyring or in memory only.
// Every operation may be called from any thread.
class XkCredentialStore
{
public:
    virtual ~XkCredentialStore();

    // Stores secret under item, replacing an earlier one; true when stored.
    virtual bool Store(const QString& item, const QString& secret) = 0;
    // The secret stored under item; none when there is none or it cannot be read.
    virtual std::optional<QString> Lookup(const QString& item) = 0;
    // Removes the item; true when there was one and it was removed.
    virtual bool Remove(const QString& item) = 0;

    // The store the process uses. Unless one was installed, the first call
    // makes the desktop session's store (XkSecretServiceCredentialStore),
    // which keeps secrets for the session only where no keyring runs.
    static std::shared_ptr<XkCredentialStore> Current();
    // Installs store as the current one (null: the default again) and
    // returns the previous one. Tests install an XkMemoryCredentialStore.
    static std::shared_ptr<XkCredentialStore> SetCurrent(std::shared_ptr<XkCredentialStore> store);
};

// The platform layer's keychain operations. A credential of a service S is
// two items of the current store: "S//User" holding the user name and
// "S//Password" holding the password.
class XkMacSystem
{
public:
    // Stores the user item and, only when that succeeded, the password
    // item; true when both were stored.
    static bool SetUserAndPasswordForService(const QString& service, const QString& user, const QString& password);
    // When both items are present and not empty, sets user and password
    // and answers true; otherwise leaves them unchanged and answers false.
    static bool GetUserAndPasswordForService(const QString& service, QString& user, QString& password);
    // Deletes the user item and, only when that succeeded, the password
    // item; true when both were deleted.
    static bool DeleteUserAndPasswordForService(const QString& service);
};
