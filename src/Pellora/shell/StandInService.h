#pragma once
// The stand-in service of `pellora --stand-in`: `pellora-stand-in`, started from beside
// the application as this process's own child, which ends with it. Ending the service
// (at quit, or when the object goes) asks the child to end and waits for it to save its
// state; should the application die first, the kernel ends the child (it asks for
// SIGTERM at its parent's death). The child keeps what the service holds under the
// stand-in profile (`stateFolder`), so a later launch meets the same account and
// library. When it starts without such state it is a new service that knows no earlier
// account, and the profile's other folders are emptied before anything reads them. A
// child that ends on its own (it crashed, someone ended it) is started again on the same
// port and state, so the application's origin keeps answering; requests in between fail
// as a service that cannot be reached.
//
//   auto started = co_await StandInService::start(QCoreApplication::applicationDirPath(), folders);
//   if (!started.service) ... say started.why ...
//   launch.standInOrigin = started.service->origin();
//
// Main thread. `start` does not block: the loop turns (a window shows and draws) while
// the child comes up, for at most `startWait`. `end` blocks for at most its wait.

#include "DAVuvuvoziz/uploads/AppDirectories.h"
#include "platform/runtime/Task.h"

#include <QProcess>
#include <QStringList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace Pellora {

class StandInService {
public:
    // The program's name beside the application.
    static inline const QString programName = QStringLiteral("pellora-stand-in");
    static constexpr std::chrono::seconds startWait{20};

    // "<support>/Stand-in service": the child's state, kept when the profile is emptied.
    static QString stateFolder(const DAVuvuvoziz::AppDirectories& folders);

    // The service once it came up, or none with the reason.
    struct Started {
        std::unique_ptr<StandInService> service;
        QString why;
    };
    // Starts the program beside the application on the profile's state, and ends once
    // the child has said its first line, ended or let `startWait` pass; none when there is
    // no program, it ended or it did not come up in time (a child still running then is
    // killed).
    static runtime::Task<Started> start(QString applicationFolder, DAVuvuvoziz::AppDirectories folders);
    // The text the application says when its build has no stand-in program.
    static QString unavailableText();

    // What the child says on its first line: its origin, then "new" or "restored".
    struct Greeting {
        QUrl origin;
        bool restored = false;
    };
    // None for a line that is not a loopback origin and one of those two words.
    static std::optional<Greeting> readGreeting(const QByteArray& line);

    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    QUrl origin() const { return origin_; }
    // Whether the service came up on the state an earlier one kept.
    bool restored() const { return restored_; }
    // The child's now (0 while one is being started again).
    qint64 processId() const { return process_ ? process_->processId() : 0; }
    // Asks the child to end (SIGTERM) and waits for it; kills it when the wait runs out.
    // It is not started again.
    void end(std::chrono::milliseconds wait = std::chrono::seconds(10));

private:
    // A child started and what its first line said, or why it did not come up.
    struct Launched {
        std::unique_ptr<QProcess> process;
        std::optional<Greeting> greeting;
        QString why;
    };
    static runtime::Task<Launched> launch(QString program, QStringList arguments);

    StandInService(std::unique_ptr<QProcess> process, Greeting greeting, QString program, QStringList arguments);
    // Starts the child again when it ends without being asked to.
    void watch();
    void startAgain();

    std::unique_ptr<QProcess> process_;
    QUrl origin_;
    bool restored_ = false;
    QString program_;
    // The first start's, with the port it came up on.
    QStringList arguments_;
    bool ending_ = false;
    // Ends the wait of a start again under way when the service goes.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace Pellora
