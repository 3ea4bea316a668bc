#include "ui/XkAsyncOutput.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class XkAsyncOutputTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Folder.isValid()); }
    QString Path() const { return m_Folder.filePath(QStringLiteral("rows.txt")); }

    QTemporaryDir m_Folder;
};
} // namespace

TEST_F(XkAsyncOutputTest, ShowsTheTargetsPathInAModalWindow)
{
    XkAsyncOutput window(QUrl::fromLocalFile(Path()));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isModal());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zarn"));
    EXPECT_EQ(window.TargetLabel()->text(), Path());
    XkAsyncOutput plainPath(QUrl(m_Folder.path() + QStringLiteral("/out folder/")));
    EXPECT_EQ(plainPath.TargetLabel()->text(), m_Folder.path() + QStringLiteral("/out folder"));
    EXPECT_EQ(window.CancelButton()->text(), QStringLiteral("Cancel"));
    ASSERT_NE(window.Device(), nullptr);
    EXPECT_EQ(window.Device()->fileName(), Path());
    EXPECT_FALSE(window.Device()->isOpen()) << "the writer opens the device";
}

TEST_F(XkAsyncOutputTest, NetworkTargetIsRefusedAtConstruction)
{
    try {
        XkAsyncOutput window(QUrl(QStringLiteral("https://example.org/rows.txt")));
        FAIL() << "a network target was accepted";
    } catch (const QString& message) {
        EXPECT_EQ(message, QStringLiteral("Protocol https not yet supported"));
    }
}

TEST_F(XkAsyncOutputTest, CancelBeforeTheFirstWriteMakesItFail)
{
    XkAsyncOutput window(QUrl::fromLocalFile(Path()));
    ASSERT_TRUE(window.Device()->open(QIODevice::WriteOnly));
    window.CancelButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Device()->write("row\n"), -1);
    EXPECT_EQ(window.Device()->errorString(), QStringLiteral("File output cancelled by user"));
}

TEST_F(XkAsyncOutputTest, ExpectedRowsSetTheProgressRange)
{
    XkAsyncOutput window(QUrl::fromLocalFile(Path()));
    window.SetExpectedRowCount(250);
    EXPECT_EQ(window.Progress()->minimum(), 1);
    EXPECT_EQ(window.Progress()->maximum(), 250);
    // A range of 1 to 0 has only its minimum: the bar keeps 1 as maximum too.
    window.SetExpectedRowCount(0);
    EXPECT_EQ(window.Progress()->minimum(), 1);
    EXPECT_EQ(window.Progress()->maximum(), 1);
}
