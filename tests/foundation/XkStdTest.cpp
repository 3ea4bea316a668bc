#include "foundation/XkStd.h"

#include "foundation/XkAppSettings.h"
#include "platform/XkMemoryCredentialStore.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// ---------------------------------------------------------------- hash

TEST(XkHash, FoldsEachByteIntoTwentyEightBits)
{
    const unsigned char ab[] = { 0x41, 0x42 };
    EXPECT_EQ(XkHash(ab, 1), 0x41u);
    EXPECT_EQ(XkHash(ab, 2), 0x452u);
    EXPECT_EQ(XkHash(ab, 0), 0u);
    EXPECT_EQ(XkHash(ab, -3), 0u);

    std::vector<unsigned char> bytes(1000);
    for (std::size_t index = 0; index < bytes.size(); ++index)
        bytes[index] = static_cast<unsigned char>(0xFF - index);
    EXPECT_LT(XkHash(bytes.data(), int(bytes.size())), 1u << 28);
}

// ---------------------------------------------------------------- digits

struct DigitsCase
{
    const char* name;
    double value;
    int digits;
    const char* text;
    int decimalPoint;
};

class XkFixedDigits : public ::testing::TestWithParam<DigitsCase>
{
};

TEST_P(XkFixedDigits, RoundsToTheGivenPlace)
{
    const DigitsCase& sample = GetParam();
    int decimalPoint = 12345;
    int sign = 7;
    EXPECT_EQ(xkfcvt(sample.value, sample.digits, &decimalPoint, &sign), QByteArray(sample.text));
    EXPECT_EQ(decimalPoint, sample.decimalPoint);
    EXPECT_EQ(sign, 0);
}

INSTANTIATE_TEST_SUITE_P(Values, XkFixedDigits,
    ::testing::Values(DigitsCase { "Hundreds", 1234.5, -2, "12", 4 }, DigitsCase { "Tens", 1234.5, -1, "123", 4 },
        DigitsCase { "UnitsTieToEven", 1234.5, 0, "1234", 4 }, DigitsCase { "UnitsTieUpToEven", 3.5, 0, "4", 1 },
        DigitsCase { "UnitsBelowOne", 0.7, 0, "1", 1 }, DigitsCase { "HundredsTieToEven", 1250.0, -2, "12", 4 },
        DigitsCase { "HundredsTieUpToEven", 1350.0, -2, "14", 4 },
        DigitsCase { "HundredsJustAboveTheTie", 1250.25, -2, "13", 4 },
        DigitsCase { "ThousandsCarry", 960.0, -3, "1", 4 }, DigitsCase { "RoundsToZeroHundreds", 40.0, -2, "", 2 },
        DigitsCase { "RoundsToZeroUnits", 0.3, 0, "", 0 }, DigitsCase { "TwoDecimals", 1234.5678, 2, "123457", 4 },
        DigitsCase { "BelowOne", 0.0123, 3, "12", -1 }, DigitsCase { "RoundsToZero", 0.001234, 2, "", -2 },
        DigitsCase { "RoundsUpToAWholeDigit", 0.0096, 2, "1", -1 },
        DigitsCase { "CarryIntoANewDigit", 9.999, 2, "1000", 2 }, DigitsCase { "ZeroWithDecimals", 0.0, 3, "000", 0 },
        DigitsCase { "ZeroToUnits", 0.0, 0, "0", 1 }, DigitsCase { "ZeroToHundreds", 0.0, -2, "0", 3 },
        DigitsCase { "ExactTieGoesDown", 0.125, 2, "12", 0 }, DigitsCase { "ExactTieGoesUp", 0.375, 2, "38", 0 },
        DigitsCase { "BinaryValueJustBelowTheTie", 0.15, 1, "1", 0 }, // 0.1499999...
        DigitsCase { "BinaryValueJustAboveTheTie", 0.45, 1, "5", 0 }, // 0.4500000...1
        DigitsCase { "BinaryValueBelowTheTie", 2.675, 2, "267", 1 }, // 2.67499999...
        DigitsCase { "TieToEvenUnits", 2.5, 0, "2", 1 },
        DigitsCase { "NoLimitOnDecimals", 0.1, 25, "1000000000000000055511151", 0 },
        DigitsCase { "LargeValue", 1e22, 1, "100000000000000000000000", 23 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XkFixedDigits, SignIsReportedApartFromTheDigits)
{
    int decimalPoint = 0;
    int sign = 0;
    EXPECT_EQ(xkfcvt(-1.25, 1, decimalPoint, sign), QByteArray("12"));
    EXPECT_EQ(decimalPoint, 1);
    EXPECT_EQ(sign, 1);
    EXPECT_EQ(xkfcvt(-0.0, 2, decimalPoint, sign), QByteArray("00"));
    EXPECT_EQ(sign, 1);
    EXPECT_EQ(xkfcvt(-std::numeric_limits<double>::infinity(), 2, decimalPoint, sign), QByteArray("inf"));
    EXPECT_EQ(sign, 1);
}

TEST(XkFixedDigits, ConcurrentConversionsDoNotShareAResult)
{
    const std::vector<std::pair<double, QByteArray>> samples
        = { { 1234.5678, "123457" }, { 0.0123, "12" }, { 98765.4321, "9876543" }, { 1.005, "100" } };
    std::vector<std::thread> threads;
    std::vector<int> failures(samples.size(), 0);
    for (std::size_t thread = 0; thread < samples.size(); ++thread) {
        threads.emplace_back([&, thread] {
            const int digits = thread == 1 ? 3 : 2;
            for (int round = 0; round < 2000; ++round) {
                int decimalPoint = 0;
                int sign = 0;
                if (xkfcvt(samples[thread].first, digits, &decimalPoint, &sign) != samples[thread].second)
                    ++failures[thread];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(samples.size(), 0));
}

class XkExponentDigits : public ::testing::TestWithParam<DigitsCase>
{
};

TEST_P(XkExponentDigits, GivesSignificantDigitsAndTheExponent)
{
    const DigitsCase& sample = GetParam();
    int decimalPoint = 12345;
    int sign = 7;
    EXPECT_EQ(xkecvt(sample.value, sample.digits, &decimalPoint, &sign), QByteArray(sample.text));
    EXPECT_EQ(decimalPoint, sample.decimalPoint);
}

INSTANTIATE_TEST_SUITE_P(Values, XkExponentDigits,
    ::testing::Values(DigitsCase { "ThreeDigits", 1234.5678, 3, "123", 4 },
        DigitsCase { "BelowOne", 0.001234, 2, "12", -2 }, DigitsCase { "CarryIntoTheExponent", 9.99, 2, "10", 2 },
        DigitsCase { "TieToEven", 2.5, 1, "2", 1 }, DigitsCase { "Zero", 0.0, 3, "000", 1 },
        DigitsCase { "NoDigits", 5.0, 0, "", 1 }, DigitsCase { "ManyDigits", 0.1, 20, "10000000000000000555", 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- paths

TEST(XkRelativePath, LinkedFilesFollowTheDocumentsFolder)
{
    const QFileInfo document(QStringLiteral("/d/e/f.xkax"));
    EXPECT_EQ(XkFromRelativePath(QStringLiteral("../b.xls"), document), QStringLiteral("/d/b.xls"));
    EXPECT_EQ(XkFromRelativePath(QStringLiteral("./g/./b.xls"), document), QStringLiteral("/d/e/g/b.xls"));
    EXPECT_EQ(XkToRelativePath(QStringLiteral("/d/b.xls"), document), QStringLiteral("../b.xls"));
    EXPECT_EQ(XkFromRelativePath(QStringLiteral("/x/b.xls"), document), QStringLiteral("/x/b.xls"));

    const QFileInfo relativeDocument(QStringLiteral("e/f.xkax"));
    EXPECT_EQ(XkFromRelativePath(QStringLiteral("../b.xls"), relativeDocument), QStringLiteral("../b.xls"));
    EXPECT_EQ(XkToRelativePath(QStringLiteral("/d/b.xls"), relativeDocument), QStringLiteral("/d/b.xls"));
}

TEST(XkRelativePath, SavingInAnotherFolderRebasesTheLink)
{
    EXPECT_EQ(XkRefreshRelativePath(QStringLiteral("b.xls"), QFileInfo(QStringLiteral("/d/e/f.xkax")),
                  QFileInfo(QStringLiteral("/d/g/f.xkax"))),
        QStringLiteral("../e/b.xls"));
}

TEST(XkSeparators, EndSeparatorIsAddedOnlyWhenAsked)
{
    const QString separator = QDir::separator();
    EXPECT_EQ(XkEnsureEndSeparator(QString(), true), QString());
    EXPECT_EQ(XkEnsureEndSeparator(QStringLiteral("/a/"), true), QStringLiteral("/a/"));
    EXPECT_EQ(XkEnsureEndSeparator(QStringLiteral("c:\\a\\"), true), QStringLiteral("c:\\a\\"));
    EXPECT_EQ(XkEnsureEndSeparator(QStringLiteral("/a"), true), QStringLiteral("/a") + separator);
    EXPECT_EQ(XkEnsureEndSeparator(QStringLiteral("/a"), false), QStringLiteral("/a"));

    EXPECT_FALSE(XkEndsWithSeparator(QString()));
    EXPECT_TRUE(XkEndsWithSeparator(QStringLiteral("a\\")));
    EXPECT_FALSE(XkEndsWithSeparator(QStringLiteral("a")));
}

TEST(XkSeparatedList, JoinsItemsForASentence)
{
    EXPECT_EQ(XkSeparatedList({}), QString());
    EXPECT_EQ(XkSeparatedList({ "a" }), QStringLiteral("a"));
    EXPECT_EQ(XkSeparatedList({ "a", "b" }), QStringLiteral("a and b"));
    EXPECT_EQ(XkSeparatedList({ "a", "b", "c" }), QStringLiteral("a, b, and c"));
    EXPECT_EQ(XkSeparatedList({ "a", "b", "c", "d" }), QStringLiteral("a, b, c, and d"));
}

TEST(XkFileErrorToString, NamesThePathInTheErrorsText)
{
    const QString path = QStringLiteral("/m/a.xkab");
    EXPECT_EQ(XkFileErrorToString(QFileDevice::OpenError, path, QString()), QStringLiteral("Cannot open /m/a.xkab"));
    EXPECT_EQ(XkFileErrorToString(QFileDevice::OpenError, path, QStringLiteral("Cannot open %1 for reading")),
        QStringLiteral("Cannot open /m/a.xkab for reading"));
    EXPECT_EQ(XkFileErrorToString(QFileDevice::ReadError, path, QStringLiteral("ignored %1")),
        QStringLiteral("Cannot read /m/a.xkab"));
    EXPECT_EQ(XkFileErrorToString(QFileDevice::PermissionsError, path, QString()),
        QStringLiteral("Denied access to /m/a.xkab"));
    EXPECT_EQ(XkFileErrorToString(QFileDevice::CopyError, path, QString()), QStringLiteral("Cannot copy /m/a.xkab"));
    // 15 names no error but lies within the enumeration's range of values.
    EXPECT_EQ(XkFileErrorToString(QFileDevice::FileError(15), path, QString()),
        QStringLiteral("Unknown error processing /m/a.xkab"));
}

TEST(XkHtmlEscape, ReplacesTheSpecialCharacters)
{
    EXPECT_EQ(XkHtmlEscape(QStringLiteral("<a href=\"x\">&</a>")),
        QStringLiteral("&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;"));
}

// ---------------------------------------------------------------- folders

namespace {
class XkFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_WasTestMode = QStandardPaths::isTestModeEnabled();
        QStandardPaths::setTestModeEnabled(true);
    }
    void TearDown() override { QStandardPaths::setTestModeEnabled(m_WasTestMode); }

    static QString Data(const QString& suffix) { return QDir::toNativeSeparators(XkDataDirPath() + suffix); }
    static QString Install(const QString& suffix) { return QDir::toNativeSeparators(XkInstallDirPath() + suffix); }

    bool m_WasTestMode = false;
};
} // namespace

TEST_F(XkFolders, InstallationIsTheShareFolderBesideTheExecutables)
{
    EXPECT_EQ(XkInstallDirPath(), QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/zarn"));
    EXPECT_EQ(XkDataDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    EXPECT_FALSE(XkDataDirPath().isEmpty());
}

TEST_F(XkFolders, FoldersLieUnderTheirBase)
{
    EXPECT_EQ(XkDefaultLocalCssDirPath(), XkDataDirPath());
    EXPECT_EQ(XkSamplesDirPath(), Data("/Samples"));
    EXPECT_EQ(XkDefaultTemplatesDirPath(), Data("/Templates"));
    EXPECT_EQ(XkDefaultPeriodicSaveDirPath(), Data("/Periodic saves"));
    EXPECT_EQ(XkDefaultEmergencySaveDirPath(), Data("/Emergency saves"));
    EXPECT_EQ(XkDefaultKeysDirPath(), Data("/Encryption keys"));
    EXPECT_EQ(XkTranslationsDirPath(), Data("/Translations"));
    EXPECT_EQ(XkTranslationsFilePath("zarn_de.qm"), Data("/Translations/zarn_de.qm"));
    EXPECT_EQ(XkCurrencyFilePath(), Data("/Exchange Rates.ddb"));
    EXPECT_EQ(XkOriginalTranslationsDirPath(), Install("/Translations"));
    EXPECT_EQ(XkOriginalTranslationsFilePath("zarn_de.qm"), Install("/Translations/zarn_de.qm"));
    EXPECT_EQ(XkSchemasDirPath("xkax"), Install("/Resources/Schemas/xkax"));
    EXPECT_EQ(XkSchemasFilePath("xkax", "model.xsd"), Install("/Resources/Schemas/xkax/model.xsd"));
    EXPECT_EQ(XkFunctionsDirPath(), Install("/Resources/Functions"));
}

TEST_F(XkFolders, HelpPageIsGivenOnlyForHtml)
{
    EXPECT_EQ(XkHelpFilePath("de", false, true), QString());
    EXPECT_EQ(XkHelpFilePath("de", true, false), Install("/Help/index_de.html"));
    EXPECT_EQ(XkHelpFilePath("de", true, true), Install("/Help/index_de.html"));
    EXPECT_EQ(XkHelpFilePath(QString(), true, false), Install("/Help/index.html"));
}

TEST_F(XkFolders, NamesThatLeadOutOfTheirFolderGiveNoPath)
{
    EXPECT_EQ(XkTranslationsFilePath("../../.bashrc"), QString());
    EXPECT_EQ(XkTranslationsFilePath(".."), QString());
    EXPECT_EQ(XkOriginalTranslationsFilePath("a/b.qm"), QString());
    EXPECT_EQ(XkSchemasDirPath(".."), QString());
    EXPECT_EQ(XkSchemasFilePath("xkax", "../../../etc/passwd"), QString());
    EXPECT_EQ(XkSchemasFilePath("../..", "x.xsd"), QString());
    EXPECT_EQ(XkHelpFilePath("/../../x", true, false), QString());
    EXPECT_EQ(XkHelpFilePath("..\\x", true, false), QString());
}

namespace {
// Settings of an application object: the shell derives from XkAppSettings.
class FakeApplicationSettings : public XkAppSettings
{
public:
    QString GamePath() const override { return QStringLiteral("/games"); }
    QString EquationsCssFileName() const override { return QStringLiteral("../css/Eq.css"); }
    QString EquationsLocalCssRootFolder() const override { return QStringLiteral("/lib//styles/"); }
};
} // namespace

TEST_F(XkFolders, SettingsFoldersComeFromTheInstalledApplicationSettings)
{
    EXPECT_EQ(XkEquationsCssFileName(), QStringLiteral("Equations.css"));
    EXPECT_EQ(XkLocalCssFilePath(), QDir::toNativeSeparators(QDir::cleanPath(XkDataDirPath() + "/Equations.css")));
    EXPECT_EQ(XkLocalCssDirPath(), QDir::toNativeSeparators(QDir::cleanPath(XkDataDirPath())));
    {
        FakeApplicationSettings application;
        XkAppSettings::SetCurrent(&application);
        EXPECT_EQ(XkGameDirPath(), QStringLiteral("/games"));
        EXPECT_EQ(XkEquationsCssFileName(), QStringLiteral("../css/Eq.css"));
        EXPECT_EQ(XkLocalCssFilePath(), QStringLiteral("/lib/css/Eq.css"));
        EXPECT_EQ(XkLocalCssDirPath(), QStringLiteral("/lib/styles"));
    }
    EXPECT_EQ(XkEquationsCssFileName(), QStringLiteral("Equations.css")) << "a destroyed instance uninstalls itself";
}

TEST_F(XkFolders, GameFolderIsTheSettingResolvedAgainstTheDataFolder)
{
    static QTemporaryDir settingsFolder;
    ASSERT_TRUE(settingsFolder.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QSettings store(XkAppSettings::c_OrganizationName, XkAppSettings::c_AppName);
    store.remove("GamePath");
    store.sync();
    EXPECT_EQ(XkGameDirPath(), Data("/Games"));

    store.setValue("GamePath", "  Shared games ");
    store.sync();
    EXPECT_EQ(XkGameDirPath(), Data("/Shared games"));
    store.setValue("GamePath", "/srv/games");
    store.sync();
    EXPECT_EQ(XkGameDirPath(), QStringLiteral("/srv/games"));
    store.remove("GamePath");
}

TEST(XkAppSettings, ApplicationNameIsZarn)
{
    EXPECT_EQ(XkAppName(), QStringLiteral("Zarn"));
    EXPECT_STREQ(XkAppSettings::c_AppName, "Zarn");
}

// ---------------------------------------------------------------- keychain

TEST(XkKeyChain, TargetNameCarriesTheKindWord)
{
    const QString target = QStringLiteral("proxy.example.org:8080");
    EXPECT_EQ(XkGenerateKeyChainTargetName(KeyChainHttp, target), "Korvella_Zarn_http:" + target);
    EXPECT_EQ(XkGenerateKeyChainTargetName(KeyChainProxy, target), "Korvella_Zarn_proxy:" + target);
    EXPECT_EQ(XkGenerateKeyChainTargetName(KeyChainKey, QStringLiteral("%1 key")), "Korvella_Zarn_key:%1 key");
    EXPECT_EQ(XkGenerateKeyChainTargetName(XkKeyChainKeyType(7), target), "Korvella_Zarn_:" + target);
}

namespace {
class XkKeyChainEntries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Store = std::make_shared<XkMemoryCredentialStore>();
        m_Previous = XkCredentialStore::SetCurrent(m_Store);
    }
    void TearDown() override { XkCredentialStore::SetCurrent(m_Previous); }

    std::shared_ptr<XkMemoryCredentialStore> m_Store;
    std::shared_ptr<XkCredentialStore> m_Previous;
};

struct FakeAuthenticator
{
    void setUser(const QString& text) { user = text; }
    void setPassword(const QString& text) { password = text; }
    QString user;
    QString password;
};
} // namespace

TEST_F(XkKeyChainEntries, RegisteredCredentialsAreAppliedUntilUnregistered)
{
    const QString host = QStringLiteral("models.example.org");
    ASSERT_TRUE(XkKeyChainRegister(KeyChainHttp, host, QStringLiteral("ann"), QStringLiteral("s3cret")));
    EXPECT_EQ(m_Store->Lookup(XkGenerateKeyChainTargetName(KeyChainHttp, host) + "//User"), QStringLiteral("ann"));
    EXPECT_EQ(
        m_Store->Lookup(XkGenerateKeyChainTargetName(KeyChainHttp, host) + "//Password"), QStringLiteral("s3cret"));

    QString user;
    QString password;
    EXPECT_TRUE(XkKeyChainApply(KeyChainHttp, host, user, password));
    EXPECT_EQ(user, QStringLiteral("ann"));
    EXPECT_EQ(password, QStringLiteral("s3cret"));
    EXPECT_FALSE(XkKeyChainApply(KeyChainProxy, host, user, password)) << "another kind is another entry";

    FakeAuthenticator authenticator;
    EXPECT_TRUE(XkKeyChainApply(KeyChainHttp, host, authenticator));
    EXPECT_EQ(authenticator.user, QStringLiteral("ann"));
    EXPECT_EQ(authenticator.password, QStringLiteral("s3cret"));

    EXPECT_TRUE(XkKeyChainUnregister(KeyChainHttp, host));
    EXPECT_FALSE(XkKeyChainApply(KeyChainHttp, host, authenticator));
    EXPECT_FALSE(XkKeyChainUnregister(KeyChainHttp, host));
}

TEST_F(XkKeyChainEntries, EmptyPasswordIsNotApplied)
{
    ASSERT_TRUE(XkKeyChainRegister(KeyChainKey, QStringLiteral("signing"), QStringLiteral("ann"), QString()));
    QString user = QStringLiteral("before");
    QString password = QStringLiteral("before");
    EXPECT_FALSE(XkKeyChainApply(KeyChainKey, QStringLiteral("signing"), user, password));
    EXPECT_EQ(user, QStringLiteral("before"));
    EXPECT_EQ(password, QStringLiteral("before"));
}

// ---------------------------------------------------------------- proxy model

namespace {
// A small read-only tree of names.
class NameTree : public QAbstractItemModel
{
public:
    struct Node
    {
        QString name;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;

        Node* Add(const QString& childName)
        {
            children.push_back(std::make_unique<Node>());
            children.back()->name = childName;
            children.back()->parent = this;
            return children.back().get();
        }
        int Row() const
        {
            for (std::size_t row = 0; row < parent->children.size(); ++row) {
                if (parent->children[row].get() == this)
                    return int(row);
            }
            return -1;
        }
    };

    Node root;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        const Node* node = NodeOf(parent);
        if (row < 0 || row >= int(node->children.size()) || column != 0)
            return QModelIndex();
        return createIndex(row, column, node->children[row].get());
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        const Node* node = NodeOf(child);
        if (!child.isValid() || node->parent == &root)
            return QModelIndex();
        return createIndex(node->parent->Row(), 0, node->parent);
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return int(NodeOf(parent)->children.size());
    }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 1; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        return index.isValid() && role == Qt::DisplayRole ? QVariant(NodeOf(index)->name) : QVariant();
    }

private:
    const Node* NodeOf(const QModelIndex& index) const
    {
        return index.isValid() ? static_cast<const Node*>(index.internalPointer()) : &root;
    }
};

QStringList ShownNames(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        names << index.data().toString();
        names << ShownNames(model, index);
    }
    return names;
}
} // namespace

TEST(XkFilterChildrenProxyModel, RowIsShownWhenItOrADescendantMatches)
{
    NameTree tree;
    NameTree::Node* alpha = tree.root.Add("alpha");
    alpha->Add("beta");
    alpha->Add("gamma")->Add("delta");
    tree.root.Add("epsilon")->Add("zeta");

    XkFilterChildrenProxyModel proxy;
    proxy.setSourceModel(&tree);
    proxy.setFilterFixedString("delta");
    EXPECT_EQ(ShownNames(proxy), QStringList({ "alpha", "gamma", "delta" }));

    proxy.setFilterFixedString("eta");
    EXPECT_EQ(ShownNames(proxy), QStringList({ "alpha", "beta", "epsilon", "zeta" }));
}
