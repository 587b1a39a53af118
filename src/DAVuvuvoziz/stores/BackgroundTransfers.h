#pragma once
// The one service that moves files to and from the URLs the service hands out: part
// and audio uploads, overlay uploads and original downloads. Every transfer is named
// by its TransferKey (written as the task's description) and reported as
// TransferEvents on one stream; finished downloads are kept in `directory`.
//
//   auto transfers = BackgroundTransfers::make(TransferSessionKind::whileOpen(), folder, describe);
//   auto bag = transfers->events().sink([](const TransferEvent& event) { ... });
//   transfers->start();                                  // last step of the start-up
//   transfers->upload(file, request, TransferKey::part(clipId, 1));
//
// Main thread only; events are sent synchronously from the callback that causes them.
// In the whileOpen kind at most 6 part uploads and 4 original downloads run at once
// (audio and overlay transfers bypass the lanes), and an idle-sleep block is held while
// any transfer or BackgroundWork token is open. The session is journaled: a transfer
// cut off by the process's end is made again by the next process's start(), and
// activeKeys() lists it from then on. Nothing is logged; everything is an event.

#include "DAVuvuvoziz/stores/TransferKey.h"
#include "DAVuvuvoziz/stores/TransferLanes.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"
#include "platform/transfers/TransferSession.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

namespace DAVuvuvoziz {

class TransferSessionKind {
public:
    static TransferSessionKind whileOpen() { return TransferSessionKind(std::nullopt); }
    static TransferSessionKind background(QString identifier) { return TransferSessionKind(std::move(identifier)); }

    bool isBackground() const { return identifier_.has_value(); }
    // The background kind's identifier.
    const std::optional<QString>& identifier() const { return identifier_; }

    friend bool operator==(const TransferSessionKind&, const TransferSessionKind&) = default;

private:
    explicit TransferSessionKind(std::optional<QString> identifier) : identifier_(std::move(identifier)) {}
    std::optional<QString> identifier_;
};

// The platform's process activities: begin gives a token, end takes it back.
class ProcessActivities {
public:
    using Token = std::int64_t;
    // A user-initiated activity, which also keeps the system from idle sleep.
    static constexpr std::uint64_t userInitiated = 0xFFFFFF;

    virtual ~ProcessActivities() = default;
    virtual Token begin(std::uint64_t options, const QString& reason) = 0;
    virtual void end(Token token) = 0;
};

// Over the login manager's idle-sleep block.
class SystemProcessActivities final : public ProcessActivities {
public:
    ~SystemProcessActivities() override;
    Token begin(std::uint64_t options, const QString& reason) override;
    void end(Token token) override;

private:
    struct Held;
    std::map<Token, std::shared_ptr<Held>> held_;
    Token next_ = 0;
};

class BackgroundWork {
public:
    virtual ~BackgroundWork() = default;
    virtual QUuid begin() = 0;
    virtual void end(const QUuid& token) = 0;
};

class BackgroundTransfersProtocol : public BackgroundWork {
public:
    virtual runtime::Publisher<TransferEvent> events() const = 0;
    virtual void start() = 0;
    virtual runtime::Task<QSet<TransferKey>> activeKeys() = 0;
    virtual void upload(const QUrl& file, const transfers::UploadRequest& request, const TransferKey& key) = 0;
    virtual void download(const QUrl& url, const TransferKey& key) = 0;
    virtual runtime::Task<void> cancel(QString id) = 0;
    virtual void handleEvents(const QString& identifier, std::function<void()> completion) = 0;
};

struct BackgroundTransfersOptions {
    // Defaults to "transfers.sqlite" inside the download folder.
    std::optional<QString> journalPath;
    // Tests only: plain http to a loopback stand-in.
    bool allowsPlainHTTPToLoopback = false;
    // Upload answers are kept up to this; beyond, the task fails.
    std::int64_t maximumAnswerBytes = http::kDefaultMaximumAnswerBytes;
    // The wake cap's clock; the continuous clock when none.
    std::shared_ptr<runtime::Clock> clock;
};

class BackgroundTransfers final : public BackgroundTransfersProtocol,
                                  public std::enable_shared_from_this<BackgroundTransfers> {
    struct Private {};

public:
    using Describe = std::function<QString(std::exception_ptr)>;

    using Options = BackgroundTransfersOptions;

    // With the process's own activities (the login manager's idle-sleep block).
    static std::shared_ptr<BackgroundTransfers> make(TransferSessionKind kind, QString directory, Describe describe,
                                                     Options options = {});
    static std::shared_ptr<BackgroundTransfers> make(TransferSessionKind kind, QString directory, Describe describe,
                                                     std::shared_ptr<ProcessActivities> activities, Options options);
    BackgroundTransfers(Private, TransferSessionKind kind, QString directory, Describe describe,
                        std::shared_ptr<ProcessActivities> activities, Options options);
    ~BackgroundTransfers() override;

    runtime::Publisher<TransferEvent> events() const override { return subject_.publisher(); }
    void start() override;
    runtime::Task<QSet<TransferKey>> activeKeys() override;
    void upload(const QUrl& file, const transfers::UploadRequest& request, const TransferKey& key) override;
    void download(const QUrl& url, const TransferKey& key) override;
    runtime::Task<void> cancel(QString id) override;
    void handleEvents(const QString& identifier, std::function<void()> completion) override;

    QUuid begin() override;
    void end(const QUuid& token) override;

    // The session's word that it delivered every event of a background wake.
    void didFinishEventsForBackgroundSession();

    const TransferSessionKind& kind() const { return kind_; }
    // Rows in the session's journal (diagnostics and tests).
    std::int64_t journalCount() const;

private:
    void startTask(const transfers::TaskPtr& task, const std::optional<TransferKey>& key);
    void keepDownload(const transfers::TaskPtr& task, const QString& temporaryFile, const transfers::Answer& answer);
    void complete(const transfers::TaskPtr& task, const std::optional<net::URLError>& error,
                  const transfers::Answer& answer);
    void updateActivity();
    void finishWakeIfDone();

    TransferSessionKind kind_;
    QString directory_;
    Describe describe_;
    std::shared_ptr<ProcessActivities> activities_;
    Options options_;
    runtime::PassthroughSubject<TransferEvent> subject_;
    std::shared_ptr<transfers::TransferSession> session_;
    QHash<std::int64_t, QByteArray> bodies_;
    std::function<void()> wakeCompletion_;
    bool wakeEventsDone_ = false;
    std::set<QUuid> work_;
    std::optional<runtime::TaskHandle<void>> wakeTimeout_;
    std::set<std::int64_t> live_;
    TransferLanes<transfers::TaskPtr> lanes_;
    std::optional<ProcessActivities::Token> activity_;
};

} // namespace DAVuvuvoziz
