#include "platform/transfers/TransferJournal.h"

#include "platform/json/Json.h"
#include "platform/sql/Connection.h"
#include "platform/sql/FileProtection.h"

#include <QFileInfo>

namespace transfers {

namespace {

// The journal is tiny: a row holds a URL, a few header fields and a path. Anything
// bigger is not ours and is dropped rather than read.
constexpr qsizetype kMaximumHeadersText = 64 * 1024;
constexpr qsizetype kMaximumFieldText = 16 * 1024;

bool breaksFraming(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

QString kindText(TaskKind kind) { return kind == TaskKind::upload ? QStringLiteral("upload") : QStringLiteral("download"); }

std::optional<TaskKind> kindFromText(const QString& text)
{
    if (text == u"upload")
        return TaskKind::upload;
    if (text == u"download")
        return TaskKind::download;
    return std::nullopt;
}

QString channelText(Channel channel)
{
    switch (channel) {
    case Channel::sending: return QStringLiteral("sending");
    case Channel::fetching: return QStringLiteral("fetching");
    case Channel::other: return QStringLiteral("other");
    }
    return {};
}

std::optional<Channel> channelFromText(const QString& text)
{
    for (auto channel : {Channel::sending, Channel::fetching, Channel::other})
        if (channelText(channel) == text)
            return channel;
    return std::nullopt;
}

} // namespace

QByteArray encodeHeaders(const std::vector<std::pair<QByteArray, QByteArray>>& headers)
{
    json::Json array = json::Json::array();
    for (const auto& [name, value] : headers)
        array.push_back(json::Json::array({name.toStdString(), value.toStdString()}));
    return QByteArray::fromStdString(json::dump(array));
}

std::optional<std::vector<std::pair<QByteArray, QByteArray>>> decodeHeaders(const QByteArray& text)
{
    if (text.size() > kMaximumHeadersText)
        return std::nullopt;
    try {
        const json::Json array = json::parse(text);
        if (!array.is_array())
            return std::nullopt;
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        for (const auto& pair : array) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                return std::nullopt;
            QByteArray name = QByteArray::fromStdString(pair[0].get<std::string>());
            QByteArray value = QByteArray::fromStdString(pair[1].get<std::string>());
            if (name.isEmpty() || breaksFraming(name) || breaksFraming(value))
                return std::nullopt;
            headers.emplace_back(std::move(name), std::move(value));
        }
        return headers;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::unique_ptr<TransferJournal> TransferJournal::open(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    sql::createDirectories(folder);
    sql::protectDirectory(folder);
    auto connection = sql::Connection::open(path);
    connection->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    // A killed process loses nothing that was committed; only a power cut could.
    connection->execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    connection->execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS transferTask ("
        "id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, channel TEXT NOT NULL, "
        "description TEXT NOT NULL, url TEXT NOT NULL, method BLOB, headers BLOB, file TEXT, "
        "highPriority INTEGER NOT NULL DEFAULT 0)"));
    return std::unique_ptr<TransferJournal>(new TransferJournal(std::move(connection)));
}

TransferJournal::TransferJournal(std::unique_ptr<sql::Connection> connection) : connection_(std::move(connection)) {}

TransferJournal::~TransferJournal() = default;

std::int64_t TransferJournal::insert(const JournalEntry& entry)
{
    connection_->execute(
        QStringLiteral("INSERT INTO transferTask (kind, channel, description, url, method, headers, file, highPriority) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {kindText(entry.kind), channelText(entry.channel), entry.description,
         entry.url.toString(QUrl::FullyEncoded), sql::Value::blob(entry.method),
         sql::Value::blob(encodeHeaders(entry.headers)), entry.file, entry.highPriority ? 1 : 0});
    return *connection_->fetchValue<std::int64_t>(QStringLiteral("SELECT last_insert_rowid()"));
}

void TransferJournal::remove(std::int64_t identifier)
{
    connection_->execute(QStringLiteral("DELETE FROM transferTask WHERE id = ?"), {identifier});
}

std::int64_t TransferJournal::count()
{
    return connection_->fetchValue<std::int64_t>(QStringLiteral("SELECT COUNT(*) FROM transferTask")).value_or(0);
}

std::vector<JournalEntry> TransferJournal::unfinished()
{
    std::vector<JournalEntry> entries;
    std::vector<std::int64_t> unreadable;
    for (const auto& row : connection_->fetchAll(QStringLiteral(
             "SELECT id, kind, channel, description, url, method, headers, file, highPriority "
             "FROM transferTask ORDER BY id"))) {
        const std::int64_t id = row[0].isNull() ? 0 : row[0].integerValue();
        try {
            JournalEntry entry;
            entry.identifier = id;
            const auto kind = kindFromText(row.get<QString>(1));
            const auto channel = channelFromText(row.get<QString>(2));
            entry.description = row.get<QString>(3);
            entry.url = QUrl(row.get<QString>(4), QUrl::StrictMode);
            entry.method = row[5].isNull() ? QByteArray() : row.get<QByteArray>(5);
            const auto headers = decodeHeaders(row[6].isNull() ? QByteArray("[]") : row.get<QByteArray>(6));
            entry.file = row[7].isNull() ? QString() : row.get<QString>(7);
            entry.highPriority = row.get<std::int64_t>(8) != 0;
            const bool uploadComplete =
                kind != TaskKind::upload || (!entry.method.isEmpty() && !entry.file.isEmpty());
            // A download's method goes on the request line too, so no kind may carry one
            // that breaks the request's framing.
            if (!kind || !channel || !headers || !entry.url.isValid() || entry.description.size() > kMaximumFieldText ||
                entry.method.size() > 32 || breaksFraming(entry.method) || entry.file.size() > kMaximumFieldText ||
                !uploadComplete) {
                unreadable.push_back(id);
                continue;
            }
            entry.kind = *kind;
            entry.channel = *channel;
            entry.headers = *headers;
            entries.push_back(std::move(entry));
        } catch (const std::exception&) {
            unreadable.push_back(id);
        }
    }
    for (std::int64_t id : unreadable)
        remove(id);
    return entries;
}

} // namespace transfers
