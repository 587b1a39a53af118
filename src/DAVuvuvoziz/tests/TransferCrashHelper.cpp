// A process that queues part uploads through the transfer service and is killed by the
// crash test. It tells the test through a pipe when it gets to its point, then either
// waits to be killed without turning the event loop (nothing is sent after the journal
// write) or goes on sending until it is killed.
//
//   transfers_crash_helper <folder> <point>:<port>:<parts> <fd>
//
// Points: "queued" (all parts queued, sending goes on), "journaled" (the parts are in
// the journal and not one request has left).

#include "DAVuvuvoziz/BackgroundTransfers.h"
#include "YDSync/testing/CrashChild.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>
#include <string>

using namespace DAVuvuvoziz;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QStringList point = QString::fromLocal8Bit(argv[2]).split(u':');
    if (point.size() != 3)
        return 2;
    YDSync::testing::setParentFd(std::atoi(argv[3]));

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
        YDSync::testing::tellParentAndWait("reached");
    YDSync::testing::tellParent("reached");
    return app.exec();
}
