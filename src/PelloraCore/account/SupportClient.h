#pragma once
// Contact support: the draft being written, kept in the defaults so it survives a
// relaunch; the sending, which marks the draft attempted and stores it so before the
// request leaves, so a send whose answer was lost goes again under the same submission
// identifier; the reply e-mail of the last accepted message; and the state the screen
// follows.
//
// Main thread only, for every member. submit() and resendUnconfirmed() never fail:
// every outcome is in the published state. A reset() while a send is in flight leaves
// the new state alone when the send ends. The client must outlive its sends (the
// composition root keeps it for the life of the process). Nothing is logged: the
// message and the reply e-mail are personal.
//
//   auto support = std::make_shared<SupportClient>(api, defaults, host, metadata);
//   support->start();
//   support->edit(text, email);
//   co_await support->submit();

#include "PelloraCore/account/SupportAPI.h"
#include "PelloraCore/account/SupportDraft.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <memory>

#include <QString>
#include <QUrl>

namespace PelloraCore {

class SupportClientProtocol {
public:
    virtual ~SupportClientProtocol() = default;
    virtual SupportState state() const = 0;
    // The current state at once, then every state published.
    virtual runtime::Publisher<SupportState> statePublisher() const = 0;
    virtual void start() = 0;
    virtual void edit(QString message, QString replyEmail) = 0;
    virtual runtime::Task<void> submit() = 0;
    virtual runtime::Task<void> resendUnconfirmed() = 0;
    virtual void acknowledgeSent() = 0;
    virtual void reset() = 0;
};

class SupportClient final : public SupportClientProtocol {
public:
    // `host` names the service (the origin's host as written, percent-encoded); the
    // draft is kept under "support." and the host. Reads nothing until start().
    SupportClient(std::shared_ptr<SupportAPIProtocol> api, std::shared_ptr<defaults::Store> defaults, QString host,
                  SupportDraft::Metadata metadata);

    // What the composition root hands the client: the origin's host as written in the
    // URL (percent-encoded), or its whole text when it has none; and this build's
    // metadata (no platform: the field is optional, so it is left out).
    static QString storageHost(const QUrl& origin);
    static SupportDraft::Metadata currentMetadata();

    SupportState state() const override { return subject.value(); }
    runtime::Publisher<SupportState> statePublisher() const override { return subject.publisher(); }
    // Brings back the kept draft: an attempted one whole (shown as unconfirmed), an
    // unattempted one with the current metadata. Publishes, writes nothing.
    void start() override;
    // Ignored while sending or while the draft is attempted.
    void edit(QString message, QString replyEmail) override;
    runtime::Task<void> submit() override;
    // Sends again only an attempted draft whose notice is unconfirmed.
    runtime::Task<void> resendUnconfirmed() override;
    void acknowledgeSent() override;
    // Forgets the draft and the remembered e-mail; publishes a fresh state unwritten.
    void reset() override;

    const std::shared_ptr<SupportAPIProtocol> api;
    const std::shared_ptr<defaults::Store> defaults;
    const QString storageKey;
    const SupportDraft::Metadata metadata;

private:
    // Writes the draft (when it encodes) and publishes the state.
    void store(const SupportState& state);
    QString emailKey() const { return storageKey + QStringLiteral(".email"); }

    runtime::CurrentValueSubject<SupportState> subject;
    std::int64_t resets = 0;
};

} // namespace PelloraCore
