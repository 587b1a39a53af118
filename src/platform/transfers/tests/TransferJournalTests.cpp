#include "platform/sql/Connection.h"
#include "platform/transfers/TransferJournal.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace transfers;

namespace {

JournalEntry upload(QString description)
{
    JournalEntry entry;
    entry.kind = TaskKind::upload;
    entry.channel = Channel::sending;
    entry.description = std::move(description);
    entry.url = QUrl("https://storage.example/part?x=1&sig=a%2Fb");
    entry.method = "PUT";
    entry.headers = {{"Content-Type", "video/mp4"}, {"x-amz-checksum", "a, b"}};
    entry.file = "/data/working.mp4";
    entry.highPriority = true;
    return entry;
}

TEST(TransferJournal, KeepsTasksAcrossOpensUntilRemoved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Transfers/transfers.sqlite");
    std::int64_t first = 0;
    {
        auto journal = TransferJournal::open(path);
        first = journal->insert(upload("part:c:1"));
        JournalEntry download;
        download.channel = Channel::fetching;
        download.description = "original:c";
        download.url = QUrl("https://storage.example/o");
        journal->insert(download);
        journal->remove(journal->insert(upload("part:c:2")));
    }
    const auto mode = [](const QString& path) {
        struct stat status {};
        ::stat(path.toLocal8Bit().constData(), &status);
        return status.st_mode & 0777;
    };
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_EQ(mode(dir.filePath("Transfers")), 0700u);
    auto journal = TransferJournal::open(path);
    const auto entries = journal->unfinished();
    ASSERT_EQ(entries.size(), 2u);
    auto expected = upload("part:c:1");
    expected.identifier = first;
    EXPECT_EQ(entries[0], expected);
    EXPECT_EQ(entries[1].description, "original:c");
    EXPECT_EQ(entries[1].kind, TaskKind::download);
    // Identifiers are never reused, even after the newest row went.
    EXPECT_GT(journal->insert(upload("part:c:3")), entries[1].identifier + 1);
}

TEST(TransferJournal, DropsRowsThatDoNotRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("transfers.sqlite");
    auto journal = TransferJournal::open(path);
    journal->insert(upload("part:c:1"));
    auto raw = sql::Connection::open(path);
    const QString insert = QStringLiteral(
        "INSERT INTO transferTask (kind, channel, description, url, method, headers, file) VALUES (?, ?, ?, ?, ?, ?, ?)");
    struct Bad {
        const char* why;
        sql::Arguments row;
    };
    const Bad rows[] = {
        {"unknown kind", {"rm -rf", "sending", "part:c:2", "https://a.example/", sql::Value::blob("PUT"), sql::Value::blob("[]"), "/f"}},
        {"unknown channel", {"upload", "x", "part:c:2", "https://a.example/", sql::Value::blob("PUT"), sql::Value::blob("[]"), "/f"}},
        {"header with a line break", {"upload", "sending", "part:c:2", "https://a.example/", sql::Value::blob("PUT"),
                                      sql::Value::blob(R"([["X","a\r\nHost: evil"]])"), "/f"}},
        {"headers not pairs", {"upload", "sending", "part:c:2", "https://a.example/", sql::Value::blob("PUT"), sql::Value::blob(R"({"a":1})"), "/f"}},
        {"method with a line break", {"upload", "sending", "part:c:2", "https://a.example/", sql::Value::blob("PUT\r\nX"), sql::Value::blob("[]"), "/f"}},
        {"download method with a NUL", {"download", "fetching", "original:c", "https://a.example/", sql::Value::blob(QByteArray("GET\0", 4)), nullptr, nullptr}},
        {"upload without a file", {"upload", "sending", "part:c:2", "https://a.example/", sql::Value::blob("PUT"), sql::Value::blob("[]"), nullptr}},
        {"url that does not parse", {"download", "fetching", "original:c", "http://[::1", nullptr, nullptr, nullptr}},
    };
    for (const auto& bad : rows)
        raw->execute(insert, bad.row);
    const auto entries = journal->unfinished();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].description, "part:c:1");
    EXPECT_EQ(journal->count(), 1);
}

TEST(TransferJournal, HeaderTextRoundTripsAndRefusesFramingBreaks)
{
    const std::vector<std::pair<QByteArray, QByteArray>> headers = {{"A", "1"}, {"B", "\"quoted\" é"}};
    EXPECT_EQ(decodeHeaders(encodeHeaders(headers)), headers);
    for (const char* bad : {"", "[", "[[\"A\"]]", "[[\"\",\"v\"]]", "[[\"A\",1]]", "[[\"A\\n\",\"v\"]]", "[[\"A\",\"v\\u0000\"]]"})
        EXPECT_EQ(decodeHeaders(bad), std::nullopt) << bad;
}

} // namespace
