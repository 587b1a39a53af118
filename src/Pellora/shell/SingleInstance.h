#pragma once
// One running application per user and profile. The first launch holds a lock file and
// listens on a user-only local socket in the runtime folder; a later launch finds the
// lock held, hands its arguments to the first over the socket and ends. A lock or socket
// left behind by a killed process is reclaimed (the lock names a dead process id). A first
// launch that holds the lock but cannot listen (its socket's path too long for the
// system) is the primary all the same, saying so in the log; later launches then cannot
// hand it their arguments.
//
//   Pellora::SingleInstance instance(folder, QStringLiteral("Pellora"));
//   if (instance.claim(arguments) == SingleInstance::Role::forwarded) return 0;
//   instance.onArguments = [&](const QStringList& forwarded) { raiseAndOpen(forwarded); };
//
// Main thread. What arrives is outside data: at most `maximumBytes` per connection,
// `maximumArguments` arguments, text lines only; anything beyond is dropped whole. A
// launch hands its lines over and hangs up within milliseconds, so a connection still
// open after `peerPatience` is dropped with what it sent, and at most `maximumPeers` are
// held at once (a newer one drops the oldest): peers that connect and never write cannot
// take the application's descriptors.

#include "platform/runtime/Clock.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

class SingleInstance : public QObject {
public:
    static constexpr qsizetype maximumBytes = 64 * 1024;
    static constexpr qsizetype maximumArguments = 64;
    static constexpr std::chrono::seconds peerPatience{5};
    // Far more than launches ever overlap (each is connected for milliseconds), and a
    // few dozen descriptors of the 1,024 a process usually has.
    static constexpr std::size_t maximumPeers = 32;

    // `refused`: the arguments are more than the running instance takes (a link too
    // long), so nothing was handed over.
    enum class Role { primary, forwarded, refused, failed };

    // `folder` is the user's runtime folder (private to the user); `clock` times the
    // peers' patience (the suspending clock when none).
    SingleInstance(QString folder, QString profile, std::shared_ptr<runtime::Clock> clock = nullptr);
    ~SingleInstance() override;

    // Becomes the primary instance, or hands `arguments` to the running one. `patience`
    // bounds the wait for a primary that has the lock but does not listen yet.
    Role claim(const QStringList& arguments, std::chrono::milliseconds patience = std::chrono::seconds(5));

    QString socketPath() const;
    QString lockPath() const;

    // What a refused launch says, for the reason the arguments were refused: a link too
    // long, or more arguments than the running instance takes.
    static QString refusalText(const QStringList& arguments);

    // The arguments of each later launch, on the main thread.
    std::function<void(const QStringList&)> onArguments;

private:
    bool listen();
    // The lines handed over; none when the running instance would drop them.
    static std::optional<QByteArray> messageOf(const QStringList& arguments);
    bool forward(const QByteArray& message, std::chrono::milliseconds patience);
    void accept();
    struct Peer;
    // Hangs up on `peer` and hands nothing of it over.
    void drop(std::shared_ptr<Peer> peer);
    void ended(const std::shared_ptr<Peer>& peer);

    QString folder_;
    QString profile_;
    std::shared_ptr<runtime::Clock> clock_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    // Connected now, oldest first.
    std::deque<std::shared_ptr<Peer>> peers_;
};

} // namespace Pellora
