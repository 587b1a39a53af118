#include "platform/transfers/TransferSession.h"

#include "platform/runtime/FreedMemory.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/sql/FileProtection.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <unistd.h>

namespace transfers {

namespace {

// A download's reads are capped so that a fast network never piles the answer up in memory.
constexpr qint64 kDownloadReadBuffer = 4 * 1024 * 1024;

} // namespace

struct TransferTask::Private {
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QFile> download; // a download's temporary file
    std::unique_ptr<QTimer> resourceTimer;
    std::int64_t answerBytes = 0;
    std::int64_t sent = 0; // of an upload's body
    std::int64_t written = 0;
    bool cancelled = false;
    bool tooLarge = false;
    bool writeFailed = false;
    bool resourceTimedOut = false;
};

std::optional<QByteArray> Answer::header(const QByteArray& name) const
{
    for (const auto& [field, value] : headers)
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

TransferTask::TransferTask(std::weak_ptr<TransferSession> session, JournalEntry entry)
    : session_(std::move(session)), entry_(std::move(entry)), identifier_(entry_.identifier),
      d_(std::make_unique<Private>())
{
}

TransferTask::~TransferTask()
{
    if (d_->reply) {
        d_->reply->disconnect();
        d_->reply->abort();
        d_->reply->deleteLater();
    }
    if (d_->download)
        d_->download->remove();
}

void TransferTask::resume()
{
    runtime::assertMainThread("TransferTask::resume");
    if (state_ != TaskState::suspended)
        return;
    const auto [session, self] = owner();
    if (!self)
        return;
    state_ = TaskState::running;
    session->begin(self);
}

void TransferTask::cancel()
{
    runtime::assertMainThread("TransferTask::cancel");
    if (state_ == TaskState::canceling || state_ == TaskState::completed)
        return;
    const auto [session, self] = owner();
    if (!self)
        return;
    const bool wasRunning = state_ == TaskState::running && d_->reply;
    state_ = TaskState::canceling;
    d_->cancelled = true;
    if (wasRunning)
        d_->reply->abort(); // its finished signal completes the task
    else
        session->finishLater(self, net::URLError(net::URLError::Code::cancelled, entry_.url));
}

std::pair<std::shared_ptr<TransferSession>, TaskPtr> TransferTask::owner() const
{
    auto session = session_.lock();
    if (!session)
        return {};
    const auto found = session->tasks_.find(identifier_);
    if (found == session->tasks_.end())
        return {};
    return {session, found->second};
}

std::shared_ptr<TransferSession> TransferSession::make(SessionConfiguration configuration, SessionDelegate delegate)
{
    return std::make_shared<TransferSession>(Private{}, std::move(configuration), std::move(delegate));
}

TransferSession::TransferSession(Private, SessionConfiguration configuration, SessionDelegate delegate)
    : configuration_(std::move(configuration)), delegate_(std::move(delegate))
{
}

TransferSession::~TransferSession()
{
    tasks_.clear();
}

std::vector<TaskPtr> TransferSession::start()
{
    runtime::assertMainThread("TransferSession::start");
    std::vector<TaskPtr> recreated;
    if (started_)
        return recreated;
    started_ = true;
    if (!configuration_.temporaryFolder.isEmpty()) {
        try {
            sql::createDirectories(configuration_.temporaryFolder);
        } catch (const std::exception&) {
            // A download then fails when its file cannot be made.
        }
        // Half-written downloads of an earlier process: their tasks start anew.
        QDir folder(configuration_.temporaryFolder);
        for (const auto& partial : folder.entryList({QStringLiteral(".partial-*")}, QDir::Files | QDir::Hidden))
            folder.remove(partial);
    }
    if (configuration_.journalPath.isEmpty())
        return recreated;
    try {
        journal_ = TransferJournal::open(configuration_.journalPath);
        for (auto& entry : journal_->unfinished()) {
            nextIdentifier_ = std::max(nextIdentifier_, entry.identifier + 1);
            auto task = std::make_shared<TransferTask>(weak_from_this(), std::move(entry));
            tasks_.emplace(task->identifier(), task);
            recreated.push_back(std::move(task));
        }
    } catch (const std::exception&) {
        journal_.reset();
    }
    return recreated;
}

TaskPtr TransferSession::add(JournalEntry entry)
{
    if (journal_) {
        try {
            entry.identifier = journal_->insert(entry);
        } catch (const std::exception&) {
            // A journal that cannot be written only loses the task's survival.
            entry.identifier = 0;
        }
    }
    if (entry.identifier <= 0 || tasks_.contains(entry.identifier))
        entry.identifier = nextIdentifier_;
    nextIdentifier_ = std::max(nextIdentifier_, entry.identifier + 1);
    auto task = std::make_shared<TransferTask>(weak_from_this(), std::move(entry));
    tasks_.emplace(task->identifier(), task);
    return task;
}

TaskPtr TransferSession::uploadTask(UploadRequest request, QString file, QString description, Channel channel,
                                    bool highPriority)
{
    runtime::assertMainThread("TransferSession::uploadTask");
    JournalEntry entry;
    entry.kind = TaskKind::upload;
    entry.channel = channel;
    entry.description = std::move(description);
    entry.url = std::move(request.url);
    entry.method = std::move(request.method);
    entry.headers = std::move(request.headers);
    entry.file = std::move(file);
    entry.highPriority = highPriority;
    return add(std::move(entry));
}

TaskPtr TransferSession::downloadTask(QUrl url, QString description, Channel channel)
{
    runtime::assertMainThread("TransferSession::downloadTask");
    JournalEntry entry;
    entry.kind = TaskKind::download;
    entry.channel = channel;
    entry.description = std::move(description);
    entry.url = std::move(url);
    return add(std::move(entry));
}

std::vector<TaskPtr> TransferSession::allTasks() const
{
    std::vector<TaskPtr> tasks;
    for (const auto& [id, task] : tasks_)
        if (task->state() != TaskState::completed)
            tasks.push_back(task);
    return tasks;
}

std::int64_t TransferSession::journalCount() const
{
    try {
        return journal_ ? journal_->count() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

QNetworkAccessManager* TransferSession::manager(Channel channel)
{
    auto& manager = managers_[channel];
    if (!manager) {
        manager = std::make_unique<QNetworkAccessManager>();
        manager->setAutoDeleteReplies(false);
    }
    return manager.get();
}

void TransferSession::finishLater(const TaskPtr& task, net::URLError error)
{
    std::weak_ptr<TransferSession> weakSession = weak_from_this();
    std::weak_ptr<TransferTask> weakTask = task;
    QTimer::singleShot(0, [weakSession, weakTask, error] {
        const auto session = weakSession.lock();
        const auto task = weakTask.lock();
        if (session && task)
            session->finish(task, error, Answer{});
    });
}

void TransferSession::begin(const TaskPtr& task)
{
    const JournalEntry& entry = task->entry_;
    auto& d = *task->d_;
    const http::SessionConfiguration httpConfiguration{configuration_.allowsPlainHTTPToLoopback};
    if (const auto code = http::refusal(entry.url, httpConfiguration)) {
        finishLater(task, net::URLError(*code, entry.url));
        return;
    }

    QNetworkRequest request(entry.url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // An upload carries its file and the headers it was given (an upload token among
    // them) to exactly the address it was made for: a redirect is its answer, which the
    // owner judges like any other status. A download carries nothing of ours.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, entry.kind == TaskKind::upload
                                                                       ? QNetworkRequest::ManualRedirectPolicy
                                                                       : QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(configuration_.idleTimeout.count()));
    if (entry.highPriority)
        request.setPriority(QNetworkRequest::HighPriority);
    for (const auto& [name, value] : entry.headers) {
        const auto existing = request.rawHeader(name);
        request.setRawHeader(name, existing.isEmpty() ? value : existing + ", " + value);
    }

    QNetworkReply* reply = nullptr;
    if (entry.kind == TaskKind::upload) {
        auto body = std::make_unique<QFile>();
        try {
            auto file = runtime::RegularFile::open(entry.file);
            const int fd = ::dup(file.descriptor());
            if (fd < 0 || !body->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                if (fd >= 0)
                    ::close(fd);
                throw std::runtime_error("open");
            }
            request.setHeader(QNetworkRequest::ContentLengthHeader, QVariant::fromValue<qint64>(file.size()));
        } catch (const std::system_error& error) {
            finishLater(task, net::URLError(error.code().value() == ENOENT ? net::URLError::Code::fileDoesNotExist
                                                                         : net::URLError::Code::cannotOpenFile,
                                            entry.url));
            return;
        } catch (const std::exception&) {
            finishLater(task, net::URLError(net::URLError::Code::cannotOpenFile, entry.url));
            return;
        }
        reply = manager(entry.channel)->sendCustomRequest(request, entry.method, body.get());
        // The network's own thread goes on asking for the body until the reply is gone,
        // and what it asked for before a cancel is answered after the task has ended:
        // the body lives exactly as long as the reply.
        body.release()->setParent(reply);
    } else {
        const QString path = QDir(configuration_.temporaryFolder.isEmpty() ? QDir::tempPath()
                                                                            : configuration_.temporaryFolder)
                                 .filePath(QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        d.download = std::make_unique<QFile>(path);
        if (!d.download->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            d.download.reset();
            finishLater(task, net::URLError(net::URLError::Code::cannotCreateFile, entry.url));
            return;
        }
        reply = manager(entry.channel)->get(request);
        reply->setReadBufferSize(kDownloadReadBuffer);
    }
    d.reply = reply;

    std::weak_ptr<TransferTask> weakTask = task;
    std::weak_ptr<TransferSession> weakSession = weak_from_this();
    const std::int64_t ceiling = configuration_.maximumAnswerBytes;

    d.resourceTimer = std::make_unique<QTimer>();
    d.resourceTimer->setSingleShot(true);
    QObject::connect(d.resourceTimer.get(), &QTimer::timeout, reply, [weakTask] {
        if (const auto task = weakTask.lock(); task && task->d_->reply) {
            task->d_->resourceTimedOut = true;
            task->d_->reply->abort();
        }
    });
    d.resourceTimer->start(configuration_.resourceTimeout);

    if (entry.kind == TaskKind::upload) {
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this, weakTask](qint64 sent, qint64 total) {
            const auto task = weakTask.lock();
            if (task)
                task->d_->sent = std::max(task->d_->sent, std::int64_t(sent));
            if (task && delegate_.didSendBodyData && sent > 0)
                delegate_.didSendBodyData(task, sent, total);
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [weakTask, ceiling] {
            const auto task = weakTask.lock();
            if (!task || !task->d_->reply)
                return;
            QNetworkReply* reply = task->d_->reply;
            const auto length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && reply->rawHeader("Content-Encoding").isEmpty() && length.toLongLong() > ceiling) {
                task->d_->tooLarge = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, weakTask, ceiling] {
            const auto task = weakTask.lock();
            if (!task || !task->d_->reply || task->d_->tooLarge)
                return;
            auto& d = *task->d_;
            // Never more than one byte past the ceiling, so a runaway answer stays bounded.
            const std::int64_t room = std::max<std::int64_t>(0, ceiling + 1 - d.answerBytes);
            const QByteArray bytes = d.reply->read(std::min<std::int64_t>(d.reply->bytesAvailable(), room));
            d.answerBytes += bytes.size();
            if (d.answerBytes > ceiling) {
                d.tooLarge = true;
                d.reply->abort();
                return;
            }
            if (!bytes.isEmpty() && delegate_.didReceiveData)
                delegate_.didReceiveData(task, bytes);
        });
    } else {
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, weakTask] {
            const auto task = weakTask.lock();
            if (!task || !task->d_->reply || task->d_->writeFailed || !task->d_->download)
                return;
            auto& d = *task->d_;
            const QByteArray bytes = d.reply->readAll();
            if (bytes.isEmpty())
                return;
            if (d.download->write(bytes) != bytes.size()) {
                d.writeFailed = true;
                d.reply->abort();
                return;
            }
            d.written += bytes.size();
            if (delegate_.didWriteData) {
                const auto length = d.reply->header(QNetworkRequest::ContentLengthHeader);
                const std::int64_t expected =
                    length.isValid() && d.reply->rawHeader("Content-Encoding").isEmpty() ? length.toLongLong() : -1;
                delegate_.didWriteData(task, d.written, expected);
            }
        });
    }

    QObject::connect(reply, &QNetworkReply::finished, reply, [weakSession, weakTask] {
        // Completion runs on a later turn: a cancel() that aborts synchronously never
        // sees its own completion from inside.
        QTimer::singleShot(0, [weakSession, weakTask] {
            const auto session = weakSession.lock();
            const auto task = weakTask.lock();
            if (!session || !task || !task->d_->reply)
                return;
            auto& d = *task->d_;
            QNetworkReply* reply = d.reply;
            const auto& entry = task->entry_;
            const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            Answer answer;
            answer.isHTTP = status.isValid();
            answer.status = status.isValid() ? status.toInt() : 0;
            for (const auto& pair : reply->rawHeaderPairs())
                answer.headers.emplace_back(pair.first, pair.second);

            std::optional<net::URLError> error;
            if (d.tooLarge)
                error = net::URLError(net::URLError::Code::dataLengthExceedsMaximum, entry.url);
            else if (d.writeFailed)
                error = net::URLError(net::URLError::Code::cannotWriteToFile, entry.url);
            else if (d.resourceTimedOut)
                error = net::URLError(net::URLError::Code::timedOut, entry.url);
            else if (d.cancelled)
                error = net::URLError(net::URLError::Code::cancelled, entry.url);
            else if (http::isTransferFailure(reply->error(), status)) {
                const bool idle = reply->error() == QNetworkReply::OperationCanceledError;
                error = net::URLError(http::urlErrorCode(reply->error(), idle), entry.url);
            }

            if (!error && entry.kind == TaskKind::upload) {
                const QByteArray rest = reply->readAll();
                d.answerBytes += rest.size();
                if (d.answerBytes > session->configuration_.maximumAnswerBytes)
                    error = net::URLError(net::URLError::Code::dataLengthExceedsMaximum, entry.url);
                else if (!rest.isEmpty() && session->delegate_.didReceiveData)
                    session->delegate_.didReceiveData(task, rest);
            }
            if (!error && entry.kind == TaskKind::download && d.download) {
                const QByteArray rest = reply->readAll();
                const bool wrote = rest.isEmpty() || d.download->write(rest) == rest.size();
                const bool flushed = d.download->flush();
                if (!wrote || !flushed) {
                    error = net::URLError(net::URLError::Code::cannotWriteToFile, entry.url);
                } else {
                    d.download->close();
                    if (session->delegate_.didFinishDownloading)
                        session->delegate_.didFinishDownloading(task, d.download->fileName(), answer);
                }
            }
            session->finish(task, error, std::move(answer));
        });
    });
}

void TransferSession::finish(const TaskPtr& task, std::optional<net::URLError> error, Answer answer)
{
    if (task->state_ == TaskState::completed)
        return;
    task->state_ = TaskState::completed;
    auto& d = *task->d_;
    if (d.resourceTimer)
        d.resourceTimer->stop();
    if (d.reply) {
        d.reply->disconnect();
        d.reply->deleteLater();
        d.reply = nullptr;
    }
    if (d.download) {
        d.download->close();
        QFile::remove(d.download->fileName()); // unless the delegate moved it away
        d.download.reset();
    }
    // A large body went through the network's own thread, which leaves what it freed in
    // its arena: given back once the reply is gone, as a large answer's is.
    constexpr std::int64_t kLargeBodyBytes = 512 * 1024;
    if (std::max({d.sent, d.written, d.answerBytes}) >= kLargeBodyBytes)
        runtime::releaseFreedMemorySoon();
    if (delegate_.didComplete)
        delegate_.didComplete(task, error, answer);
    if (journal_) {
        try {
            journal_->remove(task->identifier());
        } catch (const std::exception&) {
            // The row comes back as an unfinished task in the next process, which is
            // the safe side of losing it.
        }
    }
    tasks_.erase(task->identifier());
}

} // namespace transfers
