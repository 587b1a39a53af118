// A process that queues part uploads through the transfer service and is killed by the
// crash test. It tells the test through a pipe when it gets to its point, then either
// waits to be killed without turning the event loop (nothing is sent after the journal
// write) or goes on sending until it is killed.
//
//   transfers_crash_helper <folder> <point>:<port>:<parts> <fd>
//
// Points: "queued" (all parts queued, sending goes on), "journaled" (the parts are in
// the journal and not one request has left).
//
//   transfers_crash_helper <folder> fulldisk:<port>:<clip id> <fd>
//
// Fetches the clip's original through the originals store with files limited to 1 MiB
// (a full disk) and tells the test the failure's code, or "stored".

#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/stores/OriginalsStore.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/testing/CrashChild.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <string>

using namespace DAVuvuvoziz;

namespace {

class LoopbackLinks final : public DownloadLinkProviding {
public:
    explicit LoopbackLinks(QString port) : port_(std::move(port)) {}
    runtime::Task<QHash<QString, QUrl>> links(std::vector<QString> clipIds) override
    {
        QHash<QString, QUrl> answer;
        for (const auto& id : clipIds)
            answer.insert(id, QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port_, id)));
        co_return answer;
    }

private:
    QString port_;
};

int fetchOnAFullDisk(const QString& folder, const QString& port, const QString& clipId)
{
    // Writes past 1 MiB fail with EFBIG instead of stopping the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024 * 1024, 1024 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);

    BackgroundTransfers::Options options;
    options.allowsPlainHTTPToLoopback = true;
    auto transfers = BackgroundTransfers::make(TransferSessionKind::whileOpen(), QDir(folder).filePath("Transfers"),
                                               [](std::exception_ptr) { return QStringLiteral("failed"); }, options);
    transfers->start();
    auto store = OriginalsStore::make(std::make_shared<LoopbackLinks>(port), transfers,
                                      QDir(folder).filePath("Originals"), [] { return QDateTime::currentDateTimeUtc(); });
    store->start();
    auto fetch = runtime::spawnOnMain([store, clipId] { return store->originals({{clipId, "big.mov", 1}}, {}); });
    while (!fetch.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    try {
        fetch.get();
        runtime::test::tellParent("stored");
    } catch (const RUZadedaDUR::APIFailure& failure) {
        runtime::test::tellParent(failure.code().value_or(QStringLiteral("none")).toUtf8().constData());
    } catch (...) {
        runtime::test::tellParent("other");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QStringList point = QString::fromLocal8Bit(argv[2]).split(u':');
    if (point.size() != 3)
        return 2;
    runtime::test::setParentFd(std::atoi(argv[3]));

    if (point[0] == u"fulldisk")
        return fetchOnAFullDisk(folder, point[1], point[2]);

    BackgroundTransfers::Options options;
    options.allowsPlainHTTPToLoopback = true;
    auto transfers = BackgroundTransfers::make(TransferSessionKind::whileOpen(), QDir(folder).filePath("Transfers"),
                                               [](std::exception_ptr) { return QStringLiteral("failed"); }, options);
    transfers->start();
    const int parts = point[2].toInt();
    for (int n = 1; n <= parts; ++n) {
        QUrl url(QStringLiteral("http://127.0.0.1:%1/p/%2").arg(point[1]).arg(n));
        transfers->upload(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("parts/%1.bin").arg(n))),
                          {url, "PUT", {{"Content-Type", "application/octet-stream"}}},
                          TransferKey::part(QStringLiteral("clip"), n));
    }
    if (point[0] == u"journaled")
        runtime::test::tellParentAndWait("reached");
    runtime::test::tellParent("reached");
    return app.exec();
}
