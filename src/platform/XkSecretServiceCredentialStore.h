// A credential store over the desktop session's keyring (the Secret Service).
#pragma once

#include "platform/XkCredentialStore.h"
#include "platform/XkMemoryCredentialStore.h"

#include <atomic>

// Each item is one secret of the keyring's default collection, found by the
// attribute "item". When the keyring cannot be reached (no session bus, no
// Secret Service) the store turns to memory for the rest of the session and
// says so once in the log. Without a session bus address the keyring is not
// tried at all: the bus library would otherwise try to launch a bus. The keyring's calls wait for its answer; they
// never run in tests, which install an XkMemoryCredentialStore instead.
class XkSecretServiceCredentialStore : public XkCredentialStore
{
public:
    XkSecretServiceCredentialStore();

    bool Store(const QString& item, const QString& secret) override;
    std::optional<QString> Lookup(const QString& item) override;
    bool Remove(const QString& item) override;

    // Whether the keyring was out of reach, so secrets live for the session only.
    bool IsSessionOnly() const { return m_SessionOnly.load(std::memory_order_acquire); }

private:
    // Looks at a failure of the keyring: true when it was out of reach, in
    // which case the store has turned to memory.
    bool TurnToSessionStore(const char* operation, void* error);

    std::atomic<bool> m_SessionOnly { false };
    XkMemoryCredentialStore m_SessionStore;
};
