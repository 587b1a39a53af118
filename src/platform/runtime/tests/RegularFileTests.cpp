#include "platform/runtime/RegularFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

using runtime::RegularFile;

namespace {

int openFailure(const QString& path)
{
    try {
        RegularFile::open(path);
    } catch (const std::system_error& error) {
        return error.code().value();
    }
    return 0;
}

} // namespace

TEST(RegularFile, ReadsARegularFileUpToTheAskedSize)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("data.bin");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QByteArray contents(200'000, 'x');
    out.write(contents);
    out.close();

    auto file = RegularFile::open(path);
    EXPECT_EQ(file.size(), contents.size());
    EXPECT_EQ(file.read(10), QByteArray(10, 'x'));
    EXPECT_EQ(file.read(1'000'000).size(), contents.size() - 10); // stops at the end
    EXPECT_EQ(file.read(5), QByteArray());
}

TEST(RegularFile, RefusesWhatIsNotARegularFileWithoutWaiting)
{
    QTemporaryDir folder;
    // A FIFO with no writer would block a plain open for ever.
    const QString fifo = folder.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = folder.filePath("socket");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(static_cast<std::size_t>(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), static_cast<std::size_t>(socketName.size()));
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const QString link = folder.filePath("link-to-pipe");
    ASSERT_TRUE(QFile::link(fifo, link));

    struct Case {
        QString path;
        int error;
    };
    const Case cases[] = {
        {fifo, EINVAL},
        {link, EINVAL},
        {socketPath, ENXIO}, // a socket cannot be opened at all
        {folder.path(), EISDIR},
        {"/dev/null", EINVAL},
        {folder.filePath("missing"), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(openFailure(c.path), c.error);
    }
    ::close(listening);
}
