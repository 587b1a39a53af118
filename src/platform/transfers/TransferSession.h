#pragma once
// The transfer session: uploads that stream a file and downloads that go to a file
// (never into memory), on the main thread's QNetworkAccessManagers, with a journal
// that lets a later process make the unfinished tasks again.
//
//   auto session = TransferSession::make(configuration, delegate);
//   for (auto& task : session->start()) resumeLater(task);   // an earlier process's tasks
//   auto task = session->uploadTask({url, "PUT", headers}, file, "part:c:1", Channel::sending);
//   task->resume();
//
// Main thread only; every delegate call comes on the main thread, in the order the
// network reports. A task is written to the journal when it is made and removed once
// its completion has been delivered; start() makes the journal's tasks again under
// their descriptions, suspended (uploads send from byte 0, downloads fetch anew).
//
// Failures arrive as net::URLError through didComplete, with the same mapping as
// http::NetworkSession: cancel() gives `cancelled`, nothing moving for the idle
// timeout `timedOut`, an upload answer past its ceiling `dataLengthExceedsMaximum`,
// a download that cannot be written `cannotWriteToFile`. An HTTP error status is an
// answer, not a failure. Uploads follow no redirect (their file and headers go only where
// they were sent): a redirect is their answer; downloads follow redirects that are no
// less safe. Only https leaves the machine (plain http only to loopback,
// under a test configuration). Nothing is cached.

#include "platform/http/NetworkSession.h"
#include "platform/net/URLError.h"
#include "platform/transfers/TransferJournal.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace transfers {

enum class TaskState { running, suspended, canceling, completed };

struct UploadRequest {
    QUrl url;
    QByteArray method = "PUT";
    http::HeaderList headers;
};

struct Answer {
    bool isHTTP = false;
    int status = 0; // 0 when not an HTTP answer
    http::HeaderList headers;

    // The first field of that name (case-insensitive).
    std::optional<QByteArray> header(const QByteArray& name) const;
};

class TransferSession;

class TransferTask {
public:
    std::int64_t identifier() const { return identifier_; }
    const QString& description() const { return entry_.description; }
    TaskKind kind() const { return entry_.kind; }
    Channel channel() const { return entry_.channel; }
    bool highPriority() const { return entry_.highPriority; }
    TaskState state() const { return state_; }

    // Starts a suspended task; nothing otherwise.
    void resume();
    // Ends the task; its completion comes later with URLError `cancelled`.
    void cancel();

    struct Private;
    TransferTask(std::weak_ptr<TransferSession> session, JournalEntry entry);
    ~TransferTask();

private:
    friend class TransferSession;
    // The session and this task's own pointer while the session holds it; none after.
    std::pair<std::shared_ptr<TransferSession>, std::shared_ptr<TransferTask>> owner() const;

    std::weak_ptr<TransferSession> session_;
    JournalEntry entry_;
    std::int64_t identifier_ = 0;
    TaskState state_ = TaskState::suspended;
    std::unique_ptr<Private> d_;
};

using TaskPtr = std::shared_ptr<TransferTask>;

struct SessionDelegate {
    std::function<void(const TaskPtr&, std::int64_t sent, std::int64_t expected)> didSendBodyData;
    // `expected` is -1 when the answer announced no length.
    std::function<void(const TaskPtr&, std::int64_t written, std::int64_t expected)> didWriteData;
    // Answer bytes of an upload, as they arrive.
    std::function<void(const TaskPtr&, const QByteArray&)> didReceiveData;
    // A download's file, complete; it is removed after this returns unless moved away.
    std::function<void(const TaskPtr&, const QString& temporaryFile, const Answer&)> didFinishDownloading;
    // The last call for a task; `error` none when it ended with an answer.
    std::function<void(const TaskPtr&, const std::optional<net::URLError>& error, const Answer&)> didComplete;
};

struct SessionConfiguration {
    // The journal's file; empty keeps no journal (nothing survives the process).
    QString journalPath;
    // Where downloads are written until they are handed over (same file system as
    // their final folder, so handing over is a rename).
    QString temporaryFolder;
    bool allowsPlainHTTPToLoopback = false;
    std::chrono::milliseconds idleTimeout{60'000};
    std::chrono::milliseconds resourceTimeout{604'800'000};
    // Upload answers are gathered up to this; beyond, the task fails.
    std::int64_t maximumAnswerBytes = http::kDefaultMaximumAnswerBytes;
};

class TransferSession : public std::enable_shared_from_this<TransferSession> {
    struct Private {};

public:
    static std::shared_ptr<TransferSession> make(SessionConfiguration configuration, SessionDelegate delegate);
    TransferSession(Private, SessionConfiguration configuration, SessionDelegate delegate);
    ~TransferSession();

    // Opens the journal (a journal that cannot be opened keeps nothing) and gives the
    // tasks an earlier process left unfinished, suspended, oldest first. Once.
    std::vector<TaskPtr> start();

    TaskPtr uploadTask(UploadRequest request, QString file, QString description, Channel channel,
                       bool highPriority = false);
    TaskPtr downloadTask(QUrl url, QString description, Channel channel);

    // Every task not yet completed, oldest first.
    std::vector<TaskPtr> allTasks() const;
    // Rows in the journal (tests and diagnostics).
    std::int64_t journalCount() const;

private:
    friend class TransferTask;
    TaskPtr add(JournalEntry entry);
    void begin(const TaskPtr& task);
    void finish(const TaskPtr& task, std::optional<net::URLError> error, Answer answer);
    void finishLater(const TaskPtr& task, net::URLError error);
    QNetworkAccessManager* manager(Channel channel);

    SessionConfiguration configuration_;
    SessionDelegate delegate_;
    std::unique_ptr<TransferJournal> journal_;
    std::map<std::int64_t, TaskPtr> tasks_;
    std::map<Channel, std::unique_ptr<QNetworkAccessManager>> managers_;
    std::int64_t nextIdentifier_ = 1;
    bool started_ = false;
};

} // namespace transfers
