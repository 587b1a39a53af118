// Queues a new edit in the waiting-edits file and is killed, or starts again and sends
// what is ready: `helper <file> <point> <fd>`.
//   "queued": queues one edit whose clip still uploads, says "reached" and waits.
//   "sending": starts an auto edit of an uploaded clip from the sheet's model, says
//              "sending <id>" while its create waits for an answer, and waits.
//   "complete": with every clip uploaded, says "sent <id>" for each edit it sends,
//               then "done" once nothing waits.
//   "taken": as "complete", but the service answers that it has the edit already.
// "complete" and "taken" say "message <text>" for each message shown before "done".

#include "YDAutoEdits/models/AutoEditViewModel.h"
#include "YDAutoEdits/models/WaitingEdits.h"
#include "YDAutoEdits/tests/AutoEditFakes.h"

#include "RUZadedaDUR/APIFailure.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/EventLoop.h"

#include <QCoreApplication>

#include <cstdlib>
#include <string>

using namespace YDAutoEdits;
using DAVuvuvoziz::UploadPhase;

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QCoreApplication application(argc, argv);
    runtime::test::setParentFd(std::atoi(argv[3]));
    const std::string point = argv[2];

    auto store = test::editsHoldingCreates();
    auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    auto background = std::make_shared<test::FakeBackgroundWork>();
    uploads->setPhases({{"c1", point == "queued" ? UploadPhase::uploading(5) : UploadPhase::done()}});
    auto queue = WaitingEdits::create({.edits = store,
                                       .uploads = uploads,
                                       .background = background,
                                       .describe = [](std::exception_ptr) { return QStringLiteral("It failed."); },
                                       .file = QString::fromLocal8Bit(argv[1])});
    auto messages = queue->messages().sink([](const QString& text) {
        runtime::test::tellParent(("message " + text.toStdString()).c_str());
    });
    queue->start();
    queue->resume();
    runtime::test::drainEvents(30);

    if (point == "queued") {
        queue->add({NewEdit{.id = "5f0c3a52-8d0e-4c43-9f4e-6a1d2b3c4d5e", .name = "Trip", .clipIds = {"c1"}}});
        runtime::test::drainEvents(30);
        runtime::test::tellParentAndWait("reached");
    }
    if (point == "sending") {
        auto model = AutoEditViewModel::create(AutoEditOrigin::footage({"c1"}, std::nullopt),
                                               {.catalog = std::make_shared<test::FakeCatalog>(),
                                                .edits = store,
                                                .waiting = queue,
                                                .uploads = uploads,
                                                .defaults = std::make_shared<defaults::InMemoryStore>(),
                                                .describe = [](std::exception_ptr) { return QString(); },
                                                .router = std::make_shared<test::FakeRouter>()});
        model->load();
        model->start();
        runtime::test::drainEvents(30);
        if (!store->isWaiting())
            return 3;
        runtime::test::tellParentAndWait(("sending " + store->batches.back().front().id.toStdString()).c_str());
    }
    for (int turn = 0; turn < 100 && !queue->waiting().empty(); ++turn) {
        if (store->isWaiting()) {
            runtime::test::tellParent(("sent " + store->batches.back().front().id.toStdString()).c_str());
            if (point == "taken")
                store->fail(RUZadedaDUR::APIFailure::server(409, QStringLiteral("id_taken")));
            else
                store->succeed();
        }
        runtime::test::drainEvents(30);
    }
    runtime::test::tellParent(queue->waiting().empty() ? "done" : "stuck");
    return 0;
}
