#include "PelloraCore/account/DeviceFacts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace PelloraCore;

TEST(DeviceFacts, OSVersionInTheServiceForm)
{
    struct Case {
        const char* version;
        const char* text;
    };
    const Case cases[] = {
        {"15.1.0", "15.1"}, {"14.7.2", "14.7.2"}, {"12", "12.0"}, {"22.04", "22.4"}, {"6.1.0-18-amd64", "6.1"},
        {"", ""}, {"n/a", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceFacts::osVersionText(QVersionNumber::fromString(QString::fromLatin1(c.version))), c.text)
            << c.version;
    EXPECT_FALSE(DeviceFacts::osVersion().isEmpty());
}

TEST(DeviceFacts, ModelFromARegularFileOnly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("product_name");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ThinkPad X1 Carbon Gen 11\n");
    file.close();
    EXPECT_EQ(DeviceFacts::deviceModel(path), "ThinkPad X1 Carbon Gen 11");
    EXPECT_EQ(DeviceFacts::deviceModel(folder.filePath("missing")), "");
    EXPECT_EQ(DeviceFacts::deviceModel(folder.path()), ""); // a folder
    const QString fifo = folder.filePath("fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(DeviceFacts::deviceModel(fifo), ""); // would block if read

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100'000, 'x'));
    file.close();
    EXPECT_EQ(DeviceFacts::deviceModel(path).size(), 256);

    EXPECT_FALSE(DeviceFacts::appVersion().isEmpty());
    EXPECT_FALSE(DeviceFacts::buildNumber().isEmpty());
}

} // namespace
