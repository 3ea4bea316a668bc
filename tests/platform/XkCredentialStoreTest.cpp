#include "platform/XkCredentialStore.h"

#include "platform/XkMemoryCredentialStore.h"
#include "platform/XkSecretServiceCredentialStore.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

TEST(XkMemoryCredentialStore, StoresReplacesAndRemovesSecrets)
{
    XkMemoryCredentialStore store;
    EXPECT_EQ(store.Lookup("a"), std::nullopt);
    EXPECT_TRUE(store.Store("a", "one"));
    EXPECT_TRUE(store.Store("a", "two"));
    EXPECT_EQ(store.Lookup("a"), QStringLiteral("two"));
    EXPECT_TRUE(store.Store("empty", QString()));
    EXPECT_EQ(store.Lookup("empty"), QString()) << "an empty secret is still stored";
    EXPECT_TRUE(store.Remove("a"));
    EXPECT_FALSE(store.Remove("a"));
    EXPECT_EQ(store.Lookup("a"), std::nullopt);
}

namespace {
// Records the calls and refuses items whose names it was told to refuse.
class RecordingStore : public XkMemoryCredentialStore
{
public:
    bool Store(const QString& item, const QString& secret) override
    {
        calls << "store " + item;
        return !refused.contains(item) && XkMemoryCredentialStore::Store(item, secret);
    }
    bool Remove(const QString& item) override
    {
        calls << "remove " + item;
        return !refused.contains(item) && XkMemoryCredentialStore::Remove(item);
    }

    QStringList calls;
    QStringList refused;
};

class XkMacSystemKeychain : public ::testing::Test
{
protected:
    void SetUp() override { m_Previous = XkCredentialStore::SetCurrent(m_Store); }
    void TearDown() override { XkCredentialStore::SetCurrent(m_Previous); }

    std::shared_ptr<RecordingStore> m_Store = std::make_shared<RecordingStore>();
    std::shared_ptr<XkCredentialStore> m_Previous;
};
} // namespace

TEST_F(XkMacSystemKeychain, CurrentStoreIsTheInstalledOne)
{
    EXPECT_EQ(XkCredentialStore::Current(), m_Store);
    const std::shared_ptr<XkCredentialStore> other = std::make_shared<XkMemoryCredentialStore>();
    EXPECT_EQ(XkCredentialStore::SetCurrent(other), m_Store);
    EXPECT_EQ(XkCredentialStore::Current(), other);
}

TEST_F(XkMacSystemKeychain, CredentialIsAUserItemAndAPasswordItem)
{
    ASSERT_TRUE(XkMacSystem::SetUserAndPasswordForService("S", "ann", "pw"));
    EXPECT_EQ(m_Store->calls, QStringList({ "store S//User", "store S//Password" }));
    EXPECT_EQ(m_Store->Lookup("S//User"), QStringLiteral("ann"));
    EXPECT_EQ(m_Store->Lookup("S//Password"), QStringLiteral("pw"));

    QString user;
    QString password;
    EXPECT_TRUE(XkMacSystem::GetUserAndPasswordForService("S", user, password));
    EXPECT_EQ(user, QStringLiteral("ann"));
    EXPECT_EQ(password, QStringLiteral("pw"));

    EXPECT_TRUE(XkMacSystem::DeleteUserAndPasswordForService("S"));
    EXPECT_FALSE(XkMacSystem::GetUserAndPasswordForService("S", user, password));
    EXPECT_FALSE(XkMacSystem::DeleteUserAndPasswordForService("S"));
}

TEST_F(XkMacSystemKeychain, PasswordIsStoredOnlyAfterTheUser)
{
    m_Store->refused << "S//User";
    EXPECT_FALSE(XkMacSystem::SetUserAndPasswordForService("S", "ann", "pw"));
    EXPECT_EQ(m_Store->calls, QStringList({ "store S//User" }));
    EXPECT_EQ(m_Store->Lookup("S//Password"), std::nullopt);

    m_Store->refused = QStringList({ "S//Password" });
    EXPECT_FALSE(XkMacSystem::SetUserAndPasswordForService("S", "ann", "pw"));
}

TEST_F(XkMacSystemKeychain, PasswordIsDeletedOnlyAfterTheUser)
{
    ASSERT_TRUE(XkMacSystem::SetUserAndPasswordForService("S", "ann", "pw"));
    m_Store->calls.clear();
    m_Store->refused << "S//User";
    EXPECT_FALSE(XkMacSystem::DeleteUserAndPasswordForService("S"));
    EXPECT_EQ(m_Store->calls, QStringList({ "remove S//User" }));
    EXPECT_EQ(m_Store->Lookup("S//Password"), QStringLiteral("pw"));
}

TEST_F(XkMacSystemKeychain, IncompleteCredentialLeavesTheOutputsAlone)
{
    m_Store->XkMemoryCredentialStore::Store("U//User", "ann");
    m_Store->XkMemoryCredentialStore::Store("E//User", "ann");
    m_Store->XkMemoryCredentialStore::Store("E//Password", "");
    QString user = "kept";
    QString password = "kept";
    EXPECT_FALSE(XkMacSystem::GetUserAndPasswordForService("U", user, password)) << "no password item";
    EXPECT_FALSE(XkMacSystem::GetUserAndPasswordForService("E", user, password)) << "empty password";
    EXPECT_FALSE(XkMacSystem::GetUserAndPasswordForService("none", user, password));
    EXPECT_EQ(user, QStringLiteral("kept"));
    EXPECT_EQ(password, QStringLiteral("kept"));
}

// The session bus address names a socket that does not exist, so no real
// bus or keyring is ever contacted.
TEST(XkSecretServiceCredentialStore, WithoutAKeyringSecretsLiveForTheSessionOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.filePath("no-bus").toUtf8());

    XkSecretServiceCredentialStore store;
    EXPECT_FALSE(store.IsSessionOnly());
    EXPECT_EQ(store.Lookup("S//User"), std::nullopt);
    EXPECT_TRUE(store.IsSessionOnly());
    EXPECT_TRUE(store.Store("S//User", "ann"));
    EXPECT_EQ(store.Lookup("S//User"), QStringLiteral("ann"));
    EXPECT_TRUE(store.Remove("S//User"));
    EXPECT_EQ(store.Lookup("S//User"), std::nullopt);
}

TEST(XkSecretServiceCredentialStore, WithoutASessionBusTheKeyringIsNotTried)
{
    QTemporaryDir runtimeFolder;
    ASSERT_TRUE(runtimeFolder.isValid());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toUtf8());

    XkSecretServiceCredentialStore store;
    EXPECT_TRUE(store.IsSessionOnly());
    EXPECT_TRUE(store.Store("S//Password", "pw"));
    EXPECT_EQ(store.Lookup("S//Password"), QStringLiteral("pw"));
}
