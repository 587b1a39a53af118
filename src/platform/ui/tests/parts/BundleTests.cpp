#include "platform/ui/parts/Bundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// A bundle on disk is outside data: its strings table and its files are read only as
// regular files of bounded size, while a bundle built into the binary reads as before.
TEST(BundleTest, FilesAreReadOnlyAsBoundedRegularFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("en.lproj"));
    QFile table(folder.filePath("en.lproj/Localizable.strings"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("\"greeting\" = \"Hello\";\n");
    table.close();
    const QString fifo = folder.filePath("en.lproj/Other.strings");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0); // would block a plain open

    const auto bundle = ui::Bundle::open(folder.path());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->localizedString("greeting"), "Hello");
    EXPECT_EQ(bundle->localizedString("greeting", {}, "Other"), "greeting"); // the key itself

    EXPECT_EQ(ui::Bundle::read(table.fileName(), 64), QByteArray("\"greeting\" = \"Hello\";\n"));
    EXPECT_EQ(ui::Bundle::read(table.fileName(), 8), std::nullopt); // larger than asked
    EXPECT_EQ(ui::Bundle::read(fifo, 64), std::nullopt);
    EXPECT_EQ(ui::Bundle::read(folder.path(), 64), std::nullopt);
    EXPECT_EQ(ui::Bundle::read(folder.filePath("missing"), 64), std::nullopt);
}

} // namespace
