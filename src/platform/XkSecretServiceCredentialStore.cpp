// Secrets in the desktop session's keyring through libsecret.
#include "platform/XkSecretServiceCredentialStore.h"

#include <QByteArray>
#include <QDebug>
#include <QFileInfo>

// GLib's headers name a structure member "signals", which Qt defines as a
// keyword macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {
const SecretSchema* Schema()
{
    static const SecretSchema* const schema = secret_schema_new(
        "com.korvella.Zarn.Credential", SECRET_SCHEMA_NONE, "item", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
    return schema;
}

// A session bus is announced by its address, or by the socket "bus" in the
// user's runtime folder.
bool SessionBusAnnounced()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeFolder.isEmpty() && QFileInfo::exists(runtimeFolder + QStringLiteral("/bus"));
}

// A secret's bytes are cleared before their memory is given back.
class SecretBytes
{
public:
    explicit SecretBytes(const QString& secret)
        : m_Bytes(secret.toUtf8())
    { }
    ~SecretBytes() { m_Bytes.fill('\0'); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const char* Data() const { return m_Bytes.constData(); }

private:
    QByteArray m_Bytes;
};
} // namespace

XkSecretServiceCredentialStore::XkSecretServiceCredentialStore()
{
    if (!SessionBusAnnounced()) {
        m_SessionOnly = true;
        qInfo("No session bus; credentials are kept for this session only.");
    }
}

bool XkSecretServiceCredentialStore::Store(const QString& item, const QString& secret)
{
    if (IsSessionOnly())
        return m_SessionStore.Store(item, secret);
    const QByteArray name = item.toUtf8();
    const SecretBytes bytes(secret);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, name.constData(),
        bytes.Data(), nullptr, &error, "item", name.constData(), nullptr);
    if (error && TurnToSessionStore("store", error))
        return m_SessionStore.Store(item, secret);
    return stored;
}

std::optional<QString> XkSecretServiceCredentialStore::Lookup(const QString& item)
{
    if (IsSessionOnly())
        return m_SessionStore.Lookup(item);
    const QByteArray name = item.toUtf8();
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "item", name.constData(), nullptr);
    if (error && TurnToSessionStore("lookup", error))
        return m_SessionStore.Lookup(item);
    if (!secret)
        return std::nullopt;
    const QString text = QString::fromUtf8(secret);
    secret_password_free(secret);
    return text;
}

bool XkSecretServiceCredentialStore::Remove(const QString& item)
{
    if (IsSessionOnly())
        return m_SessionStore.Remove(item);
    const QByteArray name = item.toUtf8();
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(Schema(), nullptr, &error, "item", name.constData(), nullptr);
    if (error && TurnToSessionStore("remove", error))
        return m_SessionStore.Remove(item);
    return removed;
}

// A missing session bus or Secret Service shows as an I/O or D-Bus error; a
// refusal of the keyring itself (locked, the user cancelled) does not, and
// fails the one operation only. The error is freed here.
bool XkSecretServiceCredentialStore::TurnToSessionStore(const char* operation, void* failure)
{
    GError* error = static_cast<GError*>(failure);
    const bool unreachable
        = error->domain == G_DBUS_ERROR || (error->domain == G_IO_ERROR && error->code != G_IO_ERROR_CANCELLED);
    if (unreachable) {
        if (!m_SessionOnly.exchange(true))
            qInfo("The keyring cannot be reached (%s); credentials are kept for this session only.", error->message);
    } else {
        qWarning("The keyring refused to %s a credential: %s", operation, error->message);
    }
    g_error_free(error);
    return unreachable;
}
