#pragma once
// The transfer session's journal: one SQLite file that holds every task from before it
// starts until its completion has been delivered, so that a later process can make the
// unfinished ones again. The file and its folder are the user's own (0600, 0700).
//
//   auto journal = TransferJournal::open(path);
//   std::int64_t id = journal->insert(entry);   // before the task starts
//   journal->remove(id);                         // after its completion was delivered
//   for (auto& entry : journal->unfinished()) ...
//
// One thread at a time (the session's, the main thread). A row that does not read (a
// damaged or foreign file) is dropped, never acted on.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace sql {
class Connection;
}

namespace transfers {

enum class TaskKind { upload, download };
// Which connection pool a task uses: each has its own six connections per host.
enum class Channel { sending, fetching, other };

struct JournalEntry {
    std::int64_t identifier = 0; // the row's id; given by insert()
    TaskKind kind = TaskKind::download;
    Channel channel = Channel::other;
    QString description;
    QUrl url;
    QByteArray method;                                      // uploads
    std::vector<std::pair<QByteArray, QByteArray>> headers; // uploads
    QString file;                                           // the body file of an upload
    bool highPriority = false;

    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// The headers as the journal keeps them (a JSON array of [name, value] pairs) and back;
// nothing for a text that is not exactly that, or a name or value with CR, LF or NUL.
QByteArray encodeHeaders(const std::vector<std::pair<QByteArray, QByteArray>>& headers);
std::optional<std::vector<std::pair<QByteArray, QByteArray>>> decodeHeaders(const QByteArray& text);

class TransferJournal {
public:
    // Creates the folder (0700) and the file (0600) when missing. Throws
    // sql::DatabaseError or std::system_error.
    static std::unique_ptr<TransferJournal> open(const QString& path);
    ~TransferJournal();

    std::int64_t insert(const JournalEntry& entry);
    void remove(std::int64_t identifier);
    // Every readable row, oldest first; unreadable rows are deleted.
    std::vector<JournalEntry> unfinished();
    std::int64_t count();

private:
    explicit TransferJournal(std::unique_ptr<sql::Connection> connection);
    std::unique_ptr<sql::Connection> connection_;
};

} // namespace transfers
