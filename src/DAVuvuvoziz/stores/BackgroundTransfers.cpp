#include "DAVuvuvoziz/stores/BackgroundTransfers.h"

#include "platform/runtime/Sleep.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/transfers/SleepInhibitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace DAVuvuvoziz {

namespace {

using namespace std::chrono_literals;

transfers::Channel channelOf(const TransferKey& key)
{
    switch (key.kind()) {
    case TransferKey::Kind::part: return transfers::Channel::sending;
    case TransferKey::Kind::original:
    case TransferKey::Kind::takePreview: return transfers::Channel::fetching;
    default: return transfers::Channel::other;
    }
}

std::optional<TransferLane> laneOf(const TransferKey& key)
{
    switch (key.kind()) {
    case TransferKey::Kind::part: return TransferLane::sending;
    case TransferKey::Kind::original: return TransferLane::fetching;
    default: return std::nullopt;
    }
}

std::optional<TransferKey> keyOf(const transfers::TaskPtr& task) { return TransferKey::fromText(task->description()); }

} // namespace

// MARK: Process activities

struct SystemProcessActivities::Held {
    std::unique_ptr<transfers::SleepInhibitor> inhibitor;
};

SystemProcessActivities::~SystemProcessActivities() = default;

ProcessActivities::Token SystemProcessActivities::begin(std::uint64_t, const QString& reason)
{
    auto held = std::make_shared<Held>();
    held->inhibitor = transfers::SleepInhibitor::acquire(reason);
    held_.emplace(++next_, std::move(held));
    return next_;
}

void SystemProcessActivities::end(Token token) { held_.erase(token); }

// MARK: Making

std::shared_ptr<BackgroundTransfers> BackgroundTransfers::make(TransferSessionKind kind, QString directory,
                                                               Describe describe, Options options)
{
    return make(std::move(kind), std::move(directory), std::move(describe),
                std::make_shared<SystemProcessActivities>(), std::move(options));
}

std::shared_ptr<BackgroundTransfers> BackgroundTransfers::make(TransferSessionKind kind, QString directory,
                                                               Describe describe,
                                                               std::shared_ptr<ProcessActivities> activities,
                                                               Options options)
{
    return std::make_shared<BackgroundTransfers>(Private{}, std::move(kind), std::move(directory), std::move(describe),
                                                 std::move(activities), std::move(options));
}

BackgroundTransfers::BackgroundTransfers(Private, TransferSessionKind kind, QString directory, Describe describe,
                                         std::shared_ptr<ProcessActivities> activities, Options options)
    : kind_(std::move(kind)), directory_(std::move(directory)), describe_(std::move(describe)),
      activities_(std::move(activities)), options_(std::move(options))
{
    if (!options_.clock)
        options_.clock = runtime::continuousClock();
}

BackgroundTransfers::~BackgroundTransfers()
{
    if (wakeTimeout_)
        wakeTimeout_->cancel();
    if (activity_)
        activities_->end(*activity_);
}

std::int64_t BackgroundTransfers::journalCount() const { return session_ ? session_->journalCount() : 0; }

// MARK: Starting

void BackgroundTransfers::start()
{
    runtime::assertMainThread("BackgroundTransfers::start");
    if (session_)
        return;
    QDir().mkpath(directory_);
    QFile::setPermissions(directory_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    transfers::SessionConfiguration configuration;
    configuration.journalPath = options_.journalPath.value_or(QDir(directory_).filePath(QStringLiteral("transfers.sqlite")));
    configuration.temporaryFolder = directory_;
    configuration.allowsPlainHTTPToLoopback = options_.allowsPlainHTTPToLoopback;
    configuration.maximumAnswerBytes = options_.maximumAnswerBytes;

    std::weak_ptr<BackgroundTransfers> weak = weak_from_this();
    transfers::SessionDelegate delegate;
    delegate.didSendBodyData = [weak](const transfers::TaskPtr& task, std::int64_t sent, std::int64_t expected) {
        const auto self = weak.lock();
        const auto key = keyOf(task);
        if (self && key)
            self->subject_.send(TransferEvent{*key, TransferEvent::Progress{sent, expected}});
    };
    delegate.didWriteData = [weak](const transfers::TaskPtr& task, std::int64_t written, std::int64_t expected) {
        const auto self = weak.lock();
        const auto key = keyOf(task);
        if (self && key)
            self->subject_.send(TransferEvent{*key, TransferEvent::Progress{written, expected}});
    };
    delegate.didReceiveData = [weak](const transfers::TaskPtr& task, const QByteArray& bytes) {
        if (const auto self = weak.lock())
            self->bodies_[task->identifier()] += bytes;
    };
    delegate.didFinishDownloading = [weak](const transfers::TaskPtr& task, const QString& file,
                                           const transfers::Answer& answer) {
        if (const auto self = weak.lock())
            self->keepDownload(task, file, answer);
    };
    delegate.didComplete = [weak](const transfers::TaskPtr& task, const std::optional<net::URLError>& error,
                                  const transfers::Answer& answer) {
        if (const auto self = weak.lock())
            self->complete(task, error, answer);
    };
    session_ = transfers::TransferSession::make(std::move(configuration), std::move(delegate));

    // An earlier process's unfinished transfers go through the lanes like new ones.
    for (const auto& task : session_->start()) {
        const auto key = keyOf(task);
        if (!key) {
            task->cancel(); // nobody can own it
            continue;
        }
        startTask(task, key);
    }
}

// MARK: Tasks

void BackgroundTransfers::upload(const QUrl& file, const transfers::UploadRequest& request, const TransferKey& key)
{
    runtime::assertMainThread("BackgroundTransfers::upload");
    if (!session_)
        return;
    const bool high = key.kind() == TransferKey::Kind::audio;
    auto task = session_->uploadTask(request, file.toLocalFile(), key.text(), channelOf(key), high);
    startTask(task, key);
}

void BackgroundTransfers::download(const QUrl& url, const TransferKey& key)
{
    runtime::assertMainThread("BackgroundTransfers::download");
    if (!session_)
        return;
    auto task = session_->downloadTask(url, key.text(), channelOf(key));
    startTask(task, key);
}

void BackgroundTransfers::startTask(const transfers::TaskPtr& task, const std::optional<TransferKey>& key)
{
    if (kind_.isBackground()) {
        task->resume();
        return;
    }
    live_.insert(task->identifier());
    updateActivity();
    const auto lane = key ? laneOf(*key) : std::nullopt;
    if (!lane) {
        task->resume();
        return;
    }
    if (lanes_.admit(task, *lane))
        task->resume();
}

void BackgroundTransfers::keepDownload(const transfers::TaskPtr& task, const QString& temporaryFile,
                                       const transfers::Answer& answer)
{
    const auto key = keyOf(task);
    if (!key) {
        QFile::remove(temporaryFile);
        return;
    }
    const QString kept = QDir(directory_).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                                   QStringLiteral(".download"));
    if (QFile::rename(temporaryFile, kept)) {
        subject_.send(TransferEvent{*key, TransferEvent::Downloaded{QUrl::fromLocalFile(kept), answer.status}});
    } else {
        subject_.send(TransferEvent{
            *key, TransferEvent::Failed{QCoreApplication::translate("DAVuvuvoziz", "Couldn't keep the downloaded file."),
                                        false}});
    }
}

void BackgroundTransfers::complete(const transfers::TaskPtr& task, const std::optional<net::URLError>& error,
                                   const transfers::Answer& answer)
{
    const QByteArray body = bodies_.take(task->identifier());
    if (const auto key = keyOf(task)) {
        if (error) {
            const bool wasCancelled =
                error->domain() == net::URLError::domainName && error->code() == static_cast<long>(net::URLError::Code::cancelled);
            subject_.send(TransferEvent{*key, TransferEvent::Failed{describe_(std::make_exception_ptr(*error)), wasCancelled}});
        } else if (task->kind() == transfers::TaskKind::upload) {
            std::optional<QString> etag;
            if (const auto field = answer.header("ETag"))
                etag = QString::fromUtf8(*field);
            subject_.send(TransferEvent{*key, TransferEvent::Uploaded{answer.status, body, etag}});
        }
    }
    if (!kind_.isBackground()) {
        live_.erase(task->identifier());
        if (const auto next = lanes_.finish(task))
            (*next)->resume();
        updateActivity();
    }
}

runtime::Task<QSet<TransferKey>> BackgroundTransfers::activeKeys()
{
    QSet<TransferKey> keys;
    if (!session_)
        co_return keys;
    std::vector<transfers::TaskPtr> tasks = lanes_.queued();
    for (const auto& task : session_->allTasks())
        if (task->state() == transfers::TaskState::running || task->state() == transfers::TaskState::suspended)
            tasks.push_back(task);
    for (const auto& task : tasks)
        if (const auto key = keyOf(task))
            keys.insert(*key);
    co_return keys;
}

runtime::Task<void> BackgroundTransfers::cancel(QString id)
{
    if (!session_)
        co_return;
    const auto matches = [&id](const transfers::TaskPtr& task) {
        const auto key = keyOf(task);
        return key && key->id() == id;
    };
    for (const auto& task : lanes_.queued())
        if (matches(task))
            task->cancel();
    for (const auto& task : session_->allTasks())
        if (matches(task))
            task->cancel();
    co_return;
}

// MARK: Activity and work

void BackgroundTransfers::updateActivity()
{
    if (kind_.isBackground())
        return;
    const bool busy = !live_.empty() || !work_.empty();
    if (busy && !activity_) {
        activity_ = activities_->begin(ProcessActivities::userInitiated, QStringLiteral("Uploading and downloading videos"));
    } else if (!busy && activity_) {
        const auto token = *activity_;
        activity_.reset();
        activities_->end(token);
    }
}

QUuid BackgroundTransfers::begin()
{
    runtime::assertMainThread("BackgroundTransfers::begin");
    const QUuid token = QUuid::createUuid();
    work_.insert(token);
    updateActivity();
    return token;
}

void BackgroundTransfers::end(const QUuid& token)
{
    runtime::assertMainThread("BackgroundTransfers::end");
    work_.erase(token);
    finishWakeIfDone();
    updateActivity();
}

// MARK: Wakes

void BackgroundTransfers::handleEvents(const QString& identifier, std::function<void()> completion)
{
    runtime::assertMainThread("BackgroundTransfers::handleEvents");
    if (!kind_.isBackground() || identifier != *kind_.identifier()) {
        if (completion)
            completion();
        return;
    }
    auto earlier = std::exchange(wakeCompletion_, std::move(completion));
    if (earlier)
        earlier();
    finishWakeIfDone();
}

void BackgroundTransfers::didFinishEventsForBackgroundSession()
{
    runtime::assertMainThread("BackgroundTransfers::didFinishEventsForBackgroundSession");
    wakeEventsDone_ = true;
    if (wakeTimeout_)
        wakeTimeout_->cancel();
    std::weak_ptr<BackgroundTransfers> weak = weak_from_this();
    auto clock = options_.clock;
    wakeTimeout_ = runtime::spawnOnMain([weak, clock]() -> runtime::Task<void> {
        co_await runtime::sleepFor(20s, clock);
        const auto self = weak.lock();
        if (!self || runtime::isCancelled())
            co_return;
        self->work_.clear();
        self->finishWakeIfDone();
        self->wakeEventsDone_ = false;
    });
    finishWakeIfDone();
}

void BackgroundTransfers::finishWakeIfDone()
{
    if (!wakeEventsDone_ || !work_.empty() || !wakeCompletion_)
        return;
    auto completion = std::exchange(wakeCompletion_, nullptr);
    wakeEventsDone_ = false;
    if (wakeTimeout_) {
        wakeTimeout_->cancel();
        wakeTimeout_.reset();
    }
    completion();
}

} // namespace DAVuvuvoziz
