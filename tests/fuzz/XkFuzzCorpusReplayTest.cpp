// Every input of the fuzz corpus read again through its reader's entry: the
// seeds, and each input that once made a reader crash, hang or misread. A
// fault that comes back ends this program (as it ended the fuzzer).
#include "XkFuzzEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class FuzzCorpusReplay : public ::testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite() { XkFuzzInit(); }
};

TEST_P(FuzzCorpusReplay, EveryInputIsReadOrRefusedCleanly)
{
    const XkFuzzEntry* entry = XkFindFuzzEntry(GetParam());
    ASSERT_NE(entry, nullptr);
    const QDir folder(QStringLiteral(ZARN_FUZZ_CORPUS "/") + QString::fromLatin1(GetParam()));
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Name);
    // Each reader has seeds: an empty folder means a lost corpus.
    ASSERT_FALSE(files.isEmpty()) << qPrintable(folder.path());
    for (const QFileInfo& info : files) {
        SCOPED_TRACE(qPrintable(info.fileName()));
        QFile file(info.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        entry->read(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    }
}

std::vector<const char*> FuzzCorpusReplayNames()
{
    std::vector<const char*> names;
    for (const XkFuzzEntry* entry = XkFuzzEntries(); entry->name; ++entry)
        names.push_back(entry->name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpusReplay, ::testing::ValuesIn(FuzzCorpusReplayNames()),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
