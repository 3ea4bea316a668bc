// The zip package: the bytes it writes, what it reads back, the lock field,
// the refusals of bad input and of packages beyond the format, packages of
// other tools, and the inflaters against zlib.
#include "kernel/storage/XkZip.h"

#include "foundation/XkException.h"
#include "foundation/XkFile.h"
#include "kernel/storage/XkCompress.h"
#include "kernel/storage/XkOutputStorage.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <sys/resource.h>
#include <unistd.h>
#define ZARN_ZIP_RLIMIT_TEST 1
#endif

namespace {

std::string ZipMessage(const std::function<void()>& run)
{
    try {
        run();
    } catch (const XkException& error) {
        return error.Message().toStdString();
    }
    return "no error";
}

QByteArray ZipStored(XkZip& zip)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    zip.StoreZip(buffer);
    return buffer.data();
}

std::unique_ptr<XkZip> ZipLoaded(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return std::make_unique<XkZip>(buffer);
}

void ZipPut16(QByteArray& bytes, quint32 value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

void ZipPut32(QByteArray& bytes, quint32 value)
{
    ZipPut16(bytes, value & 0xFFFF);
    ZipPut16(bytes, value >> 16);
}

// A local header record written by hand.
struct ZipTestEntry
{
    QByteArray name = "a.txt";
    quint16 flags = 0x0800;
    quint16 method = 0;
    quint32 crc = 0;
    qint64 compressedSize = -1; // the data's length
    quint32 uncompressedSize = 0;
    QByteArray extra;
    QByteArray data;

    QByteArray Bytes() const
    {
        QByteArray bytes;
        ZipPut32(bytes, 0x04034B50);
        ZipPut16(bytes, 20);
        ZipPut16(bytes, flags);
        ZipPut16(bytes, method);
        ZipPut16(bytes, 0);
        ZipPut16(bytes, 0);
        ZipPut32(bytes, crc);
        ZipPut32(bytes, quint32(compressedSize < 0 ? data.size() : compressedSize));
        ZipPut32(bytes, uncompressedSize);
        ZipPut16(bytes, quint32(name.size()));
        ZipPut16(bytes, quint32(extra.size()));
        return bytes + name + extra + data;
    }
};

ZipTestEntry ZipStoredEntry(const QByteArray& name, const QByteArray& contents)
{
    ZipTestEntry entry;
    entry.name = name;
    entry.data = contents;
    entry.crc = crc32(0, contents.constData(), contents.size());
    entry.uncompressedSize = quint32(contents.size());
    return entry;
}

TEST(XkZipPackage, AnEmptyPackageIsTheEndRecordAlone)
{
    XkZip zip;
    EXPECT_EQ(ZipStored(zip).toHex(), QByteArray("504b0506000000000000000000000000000000000000"));
}

TEST(XkZipPackage, EntriesAreWrittenInNameOrderAndReadBack)
{
    XkZip zip;
    const QByteArray model = QByteArray("<Model Version=\"99\"/>").repeated(40);
    zip.Insert(QStringLiteral("docProps/app.xml"), false, QByteArray("<Properties/>"));
    zip.Insert(QStringLiteral("[Content_Types].xml"), false, QByteArray("<Types/>"));
    zip.Insert(QStringLiteral("Keys"), true, model);
    zip.Insert(QStringLiteral("xk/\u00dcbersicht.xml"), true, QByteArray());
    EXPECT_EQ(zip.Find(QStringLiteral("Keys"))->Method(), XkZip::Deflated);
    EXPECT_EQ(zip.Find(QStringLiteral("docProps/app.xml"))->Method(), XkZip::Stored);
    const QByteArray bytes = ZipStored(zip);
    const qsizetype keys = bytes.indexOf("Keys");
    const qsizetype types = bytes.indexOf("[Content_Types].xml");
    const qsizetype app = bytes.indexOf("docProps/app.xml");
    EXPECT_TRUE(keys < types && types < app);

    const QDateTime beforeReading = QDateTime::currentDateTimeUtc();
    const auto read = ZipLoaded(bytes);
    EXPECT_TRUE(read->IsLoaded());
    EXPECT_EQ(read->Count(), 4);
    EXPECT_EQ((*read)[QStringLiteral("Keys")], model);
    EXPECT_EQ((*read)[QStringLiteral("docProps/app.xml")], QByteArray("<Properties/>"));
    EXPECT_EQ((*read)[QStringLiteral("xk/\u00dcbersicht.xml")], QByteArray());
    EXPECT_EQ((*read)[QStringLiteral("missing")], QByteArray());
    for (const auto& [name, entry] : read->Entries()) {
        EXPECT_GE(entry->Time(), beforeReading);
        EXPECT_EQ(entry->Crc(), XkZip::ComputeCRC((*read)[name]));
    }
    EXPECT_EQ(read->Take(QStringLiteral("Keys")), model);
    EXPECT_EQ(read->Find(QStringLiteral("Keys")), nullptr);
}

TEST(XkZipPackage, NamesAreUtf8WithFlagBit11OrLatin1Without)
{
    XkZip zip;
    zip.Insert(QStringLiteral("\u00e9t\u00e9.xml"), false, QByteArray("x"));
    const QByteArray bytes = ZipStored(zip);
    EXPECT_EQ(quint8(bytes[7]) & 0x08, 0x08);
    EXPECT_NE(bytes.indexOf(QStringLiteral("\u00e9t\u00e9.xml").toUtf8()), -1);

    ZipTestEntry latin = ZipStoredEntry("\xe9t\xe9.xml", "x");
    latin.flags = 0;
    const auto read = ZipLoaded(latin.Bytes());
    EXPECT_NE(read->Find(QStringLiteral("\u00e9t\u00e9.xml")), nullptr);
}

TEST(XkZipPackage, TheLockFieldNamesTheHolderCutAtByte39)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("model.zrn"));
    const QString holder = QStringLiteral("Bj\u00f6rn Kristiansen-M\u00fcller of the Planning Department");
    {
        XkFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        XkZip zip;
        zip.Insert(QStringLiteral("[Content_Types].xml"), false, QByteArray("<Types/>"));
        zip.Insert(QStringLiteral("docProps/app.xml"), false, QByteArray("<Properties/>"));
        zip.SetLockedBy(file, holder);
        zip.StoreZip(file);
        EXPECT_EQ(zip.LockFieldSize(), 40);
        file.close();
    }
    QFile plain(path);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray bytes = plain.readAll();
    const qsizetype block = bytes.indexOf(QByteArray::fromHex("FE002C00EFFFFFFF"));
    ASSERT_EQ(block, 30 + qsizetype(sizeof "[Content_Types].xml") - 1) << bytes.left(120).toHex().toStdString();
    EXPECT_EQ(bytes.mid(block + 8, 40), holder.toUtf8().left(39) + QByteArray(1, '\0'));
    // Only that one header carries it.
    EXPECT_EQ(bytes.indexOf(QByteArray::fromHex("FE002C00"), block + 1), -1);

    XkFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    XkZip read(file);
    EXPECT_EQ(read.LockFieldPosition(), block + 8);
    EXPECT_EQ(read.LockedBy(file), QString::fromUtf8(holder.toUtf8().left(39)));
    EXPECT_EQ(read.FileName(), path);
}

TEST(XkZipPackage, BadInputIsRefusedWithItsMessage)
{
    const QByteArray good = ZipStoredEntry("a.txt", "hello").Bytes();
    ZipTestEntry flipped = ZipStoredEntry("a.txt", "hello");
    flipped.data[1] = 'a';
    ZipTestEntry method = ZipStoredEntry("a.txt", "hello");
    method.method = 5;
    ZipTestEntry descriptor = ZipStoredEntry("a.txt", "hello");
    descriptor.flags |= 0x0008;
    ZipTestEntry oversized = ZipStoredEntry("a.txt", "hello");
    oversized.compressedSize = 0xFFFFFFF0;
    oversized.uncompressedSize = 0xFFFFFFF0;
    ZipTestEntry longName = ZipStoredEntry("a.txt", "hello");
    longName.name = QByteArray(3, 'n');
    QByteArray cutName = longName.Bytes();
    cutName.truncate(31);
    ZipTestEntry aesWithoutBlock = ZipStoredEntry("a.txt", QByteArray(40, 'x'));
    aesWithoutBlock.method = 99;
    ZipTestEntry badAes = ZipStoredEntry("a.txt", QByteArray(40, 'x'));
    badAes.method = 99;
    badAes.extra = QByteArray::fromHex("0199070002004145040800");
    struct BadCase
    {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    const BadCase cases[] = {
        { "trailing bytes", good + "junk", "Invalid signature" },
        { "truncated header", good.left(20), "Unexpected end of input" },
        { "truncated name", cutName, "Unexpected end of input" },
        { "truncated data", good.left(good.size() - 1), "Unexpected end of input" },
        { "sizes of 4 GB", oversized.Bytes() + QByteArray(50, '\0'), "Unexpected end of input" },
        { "compression method", method.Bytes(), "Compression method not supported" },
        { "AES without its block", aesWithoutBlock.Bytes(), "Compression method not supported" },
        { "AES strength", badAes.Bytes(), "Illegal extra field strength" },
        { "short data descriptor", descriptor.Bytes() + "12345678", "Incomplete data descriptor" },
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZipMessage([&] { ZipLoaded(c.bytes); }), c.message);
    }
    const auto read = ZipLoaded(flipped.Bytes());
    EXPECT_EQ(ZipMessage([&] { (void)(*read)[QStringLiteral("a.txt")]; }),
        "CRC check failed: a.txt stored CRC 907060870 did not match computed CRC " + std::to_string(crc32(0, "hallo", 5)));
}

TEST(XkZipPackage, InflatingPastTheStoredSizeIsAnError)
{
    int method = 0;
    quint32 crc = 0;
    const QByteArray contents = QByteArray("abcabcabcabcabcabcabc").repeated(20);
    const QByteArray deflated = XkCompress::Compress(contents, method, crc);
    ASSERT_EQ(method, 8);
    XkZip zip;
    zip.Insert(QStringLiteral("short"), false, contents.size() - 1, deflated, XkZip::Deflated, crc);
    zip.Insert(QStringLiteral("long"), false, 0xFFFFFFFFll, deflated, XkZip::Deflated, crc);
    EXPECT_EQ(ZipMessage([&] { (void)zip[QStringLiteral("short")]; }), "Error in compressed data");
    // A size of 4 GB costs no more than the data can inflate to.
    EXPECT_EQ(zip[QStringLiteral("long")], contents);
    zip.Insert(QStringLiteral("short64"), false, contents.size() - 1, deflated, XkZip::Deflated64, crc);
    EXPECT_EQ(ZipMessage([&] { (void)zip[QStringLiteral("short64")]; }), "Error in compressed data");
}

#ifdef ZARN_ZIP_RLIMIT_TEST
// Under an address-space cap of a gigabyte above what the process holds:
// a package whose header claims 4 GB fails at once with the load error, and
// an entry that claims 4 GB of output reserves no more than its data can
// inflate to.
bool ZipClaimsFailWithinTheCap()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
    const rlimit cap { limit, limit };
    if (pages == 0 || setrlimit(RLIMIT_AS, &cap) != 0)
        return false;

    ZipTestEntry claim = ZipStoredEntry("a.txt", "hello");
    claim.compressedSize = 0xFFFFFFF0;
    claim.uncompressedSize = 0xFFFFFFF0;
    QByteArray bytes = claim.Bytes();
    bytes.append(QByteArray(100 - bytes.size(), 'x'));
    const std::string claimed = ZipMessage([&] { ZipLoaded(bytes); });

    ZipTestEntry bomb = ZipStoredEntry("b.txt", QByteArray::fromHex("4B4C4A06000000"));
    bomb.method = 8;
    bomb.uncompressedSize = 0xFFFFFFF0;
    const auto read = ZipLoaded(bomb.Bytes());
    const std::string inflated = ZipMessage([&] { (void)(*read)[QStringLiteral("b.txt")]; });
    return claimed == "Unexpected end of input" && inflated.rfind("CRC check failed", 0) == 0;
}

TEST(XkZipPackageDeathTest, ClaimedSizesDoNotSizeAllocations)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(ZipClaimsFailWithinTheCap() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
#endif

TEST(XkZipPackage, PackagesBeyondTheFormatAreRefusedBeforeAnythingIsWritten)
{
    XkZip many;
    for (int i = 0; i <= 65535; ++i)
        many.Insert(QString::number(i), false, 0, QByteArray(), XkZip::Stored, 0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_EQ(ZipMessage([&] { many.StoreZip(buffer); }),
        "The package cannot be saved: it would hold more than 65,535 entries.");
    EXPECT_EQ(buffer.size(), 0);

    struct LimitCase
    {
        const char* name;
        QString entry;
        qint64 size;
        const char* message;
    };
    const LimitCase limits[] = {
        { "long name", QString(65536, u'n'), 1, "The package cannot be saved: a part name is longer than 65,535 bytes." },
        { "5 GB entry", QStringLiteral("big"), qint64(5) << 30,
            "The package cannot be saved: it would be larger than 4 GiB." },
    };
    for (const LimitCase& limit : limits) {
        SCOPED_TRACE(limit.name);
        XkZip zip;
        zip.Insert(limit.entry, false, limit.size, QByteArray("x"), XkZip::Stored, 0);
        EXPECT_EQ(ZipMessage([&] { zip.StoreZip(buffer); }), limit.message);
        EXPECT_EQ(buffer.size(), 0);
    }

    // A device already beyond 4 GiB: the offsets would wrap.
    class FarDevice : public QBuffer
    {
    public:
        qint64 pos() const override { return qint64(5) << 30; }
    };
    FarDevice far;
    far.open(QIODevice::WriteOnly);
    XkZip one;
    one.Insert(QStringLiteral("a"), false, QByteArray("x"));
    EXPECT_EQ(ZipMessage([&] { one.StoreZip(far); }), "The package cannot be saved: it would be larger than 4 GiB.");
    EXPECT_EQ(far.data().size(), 0);
}

TEST(XkZipPackage, PackagesOfOtherToolsDecode)
{
    const QString fixtures = QStringLiteral(ZARN_STORAGE_FIXTURES);
    QFile deflate64(fixtures + QStringLiteral("/deflate64.zip"));
    ASSERT_TRUE(deflate64.open(QIODevice::ReadOnly));
    XkZip sevenZip(deflate64);
    ASSERT_NE(sevenZip.Find(QStringLiteral("part.txt")), nullptr);
    EXPECT_EQ(sevenZip.Find(QStringLiteral("part.txt"))->Method(), XkZip::Deflated64);
    QByteArray part;
    EXPECT_EQ(ZipMessage([&] { part = sevenZip[QStringLiteral("part.txt")]; }), "no error");
    EXPECT_EQ(part.size(), 70251);

    // Written to a pipe: sizes only in the data descriptors that follow.
    QFile streamed(fixtures + QStringLiteral("/descriptor.zip"));
    ASSERT_TRUE(streamed.open(QIODevice::ReadOnly));
    std::unique_ptr<XkZip> loaded;
    ASSERT_EQ(ZipMessage([&] { loaded = std::make_unique<XkZip>(streamed); }), "no error");
    XkZip& python = *loaded;
    EXPECT_EQ(python[QStringLiteral("xk/model.xml")], QByteArray("<Model Version=\"99\"/>").repeated(50));
    EXPECT_EQ(python[QStringLiteral("docProps/app.xml")], QByteArray("<Properties/>"));
}

TEST(XkZipPackage, UnzipAcceptsOurPackages)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        GTEST_SKIP() << "no unzip";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("model.zip"));
    XkZip zip;
    zip.Insert(QStringLiteral("[Content_Types].xml"), false, QByteArray("<Types/>"));
    zip.Insert(QStringLiteral("xk/model.xml"), true, QByteArray("<Model/>").repeated(300));
    zip.Insert(QStringLiteral("xk/\u00fcbersicht.xml"), true, QByteArray("\x01\x02"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    zip.StoreZip(file);
    file.close();
    QProcess process;
    process.start(unzip, { QStringLiteral("-t"), path });
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
}

TEST(XkZipPackage, PayloadPackagesAreClassified)
{
    XkZip signedOnly;
    signedOnly.Insert(QStringLiteral("Xkax"), false, QByteArray("inner"));
    EXPECT_EQ(ZipLoaded(ZipStored(signedOnly))->Token().kind, XkZip::SignedPackage);
    XkZip forRecipients;
    forRecipients.Insert(QStringLiteral("Xkab"), false, QByteArray("inner"));
    forRecipients.Insert(QStringLiteral("Keys"), false, QByteArray("keys"));
    forRecipients.Insert(QStringLiteral("docProps/app.xml"), false, QByteArray("app"));
    EXPECT_EQ(ZipLoaded(ZipStored(forRecipients))->Token().kind, XkZip::RecipientEncryption);
}

TEST(XkZipPackage, AesEntriesAreKeptAsRead)
{
    ZipTestEntry aes;
    aes.name = "xk/model.xml";
    aes.flags = 0x0801;
    aes.method = 99;
    aes.uncompressedSize = 5;
    aes.extra = QByteArray::fromHex("0199070002004145030800");
    const QByteArray salt(16, 's');
    const QByteArray verifier("vv");
    const QByteArray data("encrypted-bytes");
    const QByteArray code(10, 'c');
    aes.data = salt + verifier + data + code;
    const auto read = ZipLoaded(aes.Bytes());
    EXPECT_EQ(read->Token().kind, XkZip::PasswordEncryption);
    EXPECT_TRUE(read->IsEncrypted());
    EXPECT_EQ(ZipMessage([&] { (void)(*read)[QStringLiteral("xk/model.xml")]; }),
        "Attempting to decompress encrypted file without supplying password");
    const auto again = ZipLoaded(ZipStored(*read));
    const XkZip::LocalFile* entry = again->Find(QStringLiteral("xk/model.xml"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Data(), data);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(entry->Info().salt), 16), salt);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(entry->Info().authenticationCode), 10), code);
    EXPECT_EQ(entry->Info().actualMethod, 8);
}

TEST(XkZipPackage, DecodingIntoADeviceEndsItsDataForEveryMethod)
{
    XkZip zip;
    zip.Insert(QStringLiteral("stored"), false, QByteArray("ab"));
    zip.Insert(QStringLiteral("deflated"), false, QByteArray("abababababababababababab"));
    for (const char* name : { "stored", "deflated" }) {
        SCOPED_TRACE(name);
        QBuffer device;
        device.open(QIODevice::WriteOnly);
        zip.Find(QString::fromLatin1(name))->Decompress(device, true);
        EXPECT_FALSE(device.isOpen());
        EXPECT_EQ(device.data(), zip[QString::fromLatin1(name)]);
    }
}

TEST(XkZipPackage, PartStoreInZipForwardsEveryForm)
{
    XkZip zip;
    XkOutputStorage::StorePartInZip store(zip);
    EXPECT_TRUE(store.IsZip());
    store.Store(QStringLiteral("a"), true, QByteArray("one"));
    store.Store(QStringLiteral("b"), false, 3, QByteArray("two"), 0, crc32(0, "two", 3));
    QBuffer device;
    device.setData("three");
    device.open(QIODevice::ReadOnly);
    store.Store(QStringLiteral("c"), false, device);
    EXPECT_EQ(zip[QStringLiteral("a")], QByteArray("one"));
    EXPECT_TRUE(zip.Find(QStringLiteral("a"))->Encrypt());
    EXPECT_EQ(zip[QStringLiteral("b")], QByteArray("two"));
    EXPECT_EQ(zip[QStringLiteral("c")], QByteArray("three"));
}

// --- the inflaters -------------------------------------------------------------

QByteArray ZipDeflate(const QByteArray& input, int level, int strategy)
{
    z_stream stream {};
    deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy);
    QByteArray output(qsizetype(deflateBound(&stream, uLong(input.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return output;
}

TEST(XkInflater, ReadsWhatZlibWrites)
{
    std::mt19937 random(76);
    QByteArray text;
    const char* words[] = { "stock ", "flow ", "rate ", "level ", "time ", "\n" };
    while (text.size() < 300000)
        text.append(words[random() % 6]);
    QByteArray noise(5000, '\0');
    for (char& c : noise)
        c = char(random());
    const QByteArray inputs[] = { QByteArray(), QByteArray("a"), text, noise, text.left(70000) + noise + text };
    for (const QByteArray& input : inputs) {
        for (const int level : { 0, 1, 6, 9 }) {
            for (const int strategy : { Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY }) {
                SCOPED_TRACE(testing::Message() << input.size() << " level " << level << " strategy " << strategy);
                const QByteArray deflated = ZipDeflate(input, level, strategy);
                QByteArray output;
                const qint64 used = XkInflate(reinterpret_cast<const quint8*>(deflated.constData()), deflated.size(),
                    false, output, input.size());
                EXPECT_EQ(used, deflated.size());
                EXPECT_TRUE(output == input);
                QByteArray as64;
                XkInflate(reinterpret_cast<const quint8*>(deflated.constData()), deflated.size(), true, as64,
                    input.size());
                EXPECT_TRUE(as64 == input);
            }
        }
    }
}

TEST(XkInflater, RefusesBrokenStreams)
{
    const QByteArray text = QByteArray("stock and flow ").repeated(100);
    const QByteArray deflated = ZipDeflate(text, 6, Z_DEFAULT_STRATEGY);
    const QByteArray broken[] = { deflated.left(deflated.size() / 2), QByteArray::fromHex("07"),
        QByteArray::fromHex("010500FBFF") + "abcde", QByteArray::fromHex("FF") };
    for (const QByteArray& stream : broken) {
        SCOPED_TRACE(stream.toHex().left(20).toStdString());
        QByteArray output;
        EXPECT_EQ(ZipMessage([&] {
            XkInflate(reinterpret_cast<const quint8*>(stream.constData()), stream.size(), true, output, 1 << 20);
        }),
            "Error in compressed data");
    }
}

} // namespace
