/*
 * Tells a handler whether there is a path to the internet, from one of two sources. The first is
 * Qt's network information; where no backend for it loads, a thread listens to the kernel's
 * routing messages and rereads the routing tables after a burst. Both push their results through a
 * relay, which queues them on the executor given to start() and calls the handler there. Set the
 * handler before start(), or the first report may find none. Cancelling empties the relay first,
 * so that reports still queued come to nothing.
 */
#include "foundation/YDDevicePlatform/NetworkPathMonitor.h"

#include "platform/runtime/Logger.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/ThreadSafety.h"

#include <mutex>
#include <system_error>
#include <thread>

#include <QNetworkInformation>
#include <QPointer>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace YDDevicePlatform {

namespace {

const runtime::Logger& log()
{
    static const runtime::Logger logger("com.yarrowdune.vovuzu", "reachability");
    return logger;
}

constexpr unsigned kRouteUp = 0x0001;     // RTF_UP
constexpr unsigned kRouteReject = 0x0200; // RTF_REJECT

// Hands each report to the handler on the queue. Shared by a monitor and its queued
// reports, so that a report still queued when the monitor is cancelled is dropped.
class ReportRelay : public std::enable_shared_from_this<ReportRelay> {
public:
    void setHandler(std::function<void(NetworkPathStatus)> handler)
    {
        runtime::MutexLock lock(mutex_);
        handler_ = std::move(handler);
    }

    void setQueue(std::shared_ptr<runtime::Executor> queue)
    {
        runtime::MutexLock lock(mutex_);
        queue_ = std::move(queue);
    }

    void report(NetworkPathStatus status)
    {
        // Without a queue, that is before start() or after cancel(), the report is dropped. The
        // queue is copied so that enqueue() runs with the mutex free.
        std::shared_ptr<runtime::Executor> queue;
        {
            runtime::MutexLock lock(mutex_);
            queue = queue_;
        }
        if (queue)
            queue->enqueue([self = shared_from_this(), status] { self->deliver(status); });
    }

    void cancel()
    {
        runtime::MutexLock lock(mutex_);
        handler_ = nullptr;
        queue_.reset();
    }

private:
    void deliver(NetworkPathStatus status)
    {
        // The handler is called from a copy with the mutex free, so it can set another handler or
        // cancel the relay without locking the mutex twice.
        std::function<void(NetworkPathStatus)> handler;
        {
            runtime::MutexLock lock(mutex_);
            handler = handler_;
        }
        if (handler)
            handler(status);
    }

    runtime::Mutex mutex_;
    std::function<void(NetworkPathStatus)> handler_ TOVO_GUARDED_BY(mutex_);
    std::shared_ptr<runtime::Executor> queue_ TOVO_GUARDED_BY(mutex_);
};

// MARK: QNetworkInformation

class QtNetworkInformationMonitor final : public NetworkPathMonitor {
public:
    void setPathUpdateHandler(std::function<void(NetworkPathStatus)> handler) override
    {
        relay_->setHandler(std::move(handler));
    }

    // QNetworkInformation lives on the main thread; so does the connection.
    void start(std::shared_ptr<runtime::Executor> queue) override
    {
        relay_->setQueue(std::move(queue));
        runtime::mainExecutor()->enqueue([relay = relay_, context = context_] {
            auto* information = QNetworkInformation::instance();
            // The monitor may have been cancelled before this runs. Once the context is deleted
            // the guarded pointer is null, and nothing is connected.
            if (!information || !context)
                return;
            QObject::connect(information, &QNetworkInformation::reachabilityChanged, context.data(),
                             [relay](QNetworkInformation::Reachability r) { report(*relay, r); });
            // The signal tells only of later changes, so the current value is reported by hand.
            report(*relay, information->reachability());
        });
    }

    void cancel() override
    {
        relay_->cancel();
        // Deleting the context also ends the connection made with it.
        if (context_)
            context_->deleteLater();
    }

    ~QtNetworkInformationMonitor() override { cancel(); }

private:
    // Only the internet counts: a path that reaches the local network or some sites
    // only cannot reach the service. While the backend does not know, nothing is said.
    static void report(ReportRelay& relay, QNetworkInformation::Reachability reachability)
    {
        switch (reachability) {
        case QNetworkInformation::Reachability::Unknown:
            return;
        case QNetworkInformation::Reachability::Online:
            relay.report(NetworkPathStatus::satisfied);
            return;
        default:
            relay.report(NetworkPathStatus::unsatisfied);
        }
    }

    std::shared_ptr<ReportRelay> relay_ = std::make_shared<ReportRelay>();
    // Guarded, not owned: cancel() is what deletes the object, and a later cancel() finds null.
    QPointer<QObject> context_ = new QObject;
};

// MARK: Kernel routes

class KernelRouteMonitor final : public NetworkPathMonitor {
public:
    ~KernelRouteMonitor() override { cancel(); }

    void setPathUpdateHandler(std::function<void(NetworkPathStatus)> handler) override
    {
        relay_->setHandler(std::move(handler));
    }

    void start(std::shared_ptr<runtime::Executor> queue) override
    {
        relay_->setQueue(std::move(queue));
        // Runs after the queue is set, or the report would be dropped, and before the socket is
        // opened, so a first report goes out even where changes cannot be followed.
        check();
        socket_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (socket_ < 0 || wake_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            log().error("Network changes cannot be followed here (no rtnetlink); the first report stays");
            closeDescriptors();
            return;
        }
        reader_ = std::thread([this] { readChanges(); });
    }

    void cancel() override
    {
        relay_->cancel();
        // The thread sleeps in poll() without a timeout; the write makes wake_ readable and lets
        // it return. The descriptors are closed only after the join, when the thread no longer
        // uses them. A second cancel() finds no thread to join and both descriptors at -1.
        if (reader_.joinable()) {
            const std::uint64_t one = 1;
            (void)!::write(wake_, &one, sizeof one);
            reader_.join();
        }
        closeDescriptors();
    }

private:
    void check()
    {
        const bool up = hasDefaultRoute(readProc("/proc/net/route"), readProc("/proc/net/ipv6_route"));
        relay_->report(up ? NetworkPathStatus::satisfied : NetworkPathStatus::unsatisfied);
    }

    // A routing table of thousands of routes is well under this; more is not read.
    static QByteArray readProc(const char* path)
    {
        try {
            return runtime::RegularFile::open(QString::fromLatin1(path)).read(4 * 1024 * 1024);
        } catch (const std::system_error&) {
            // A table that cannot be read counts as one without routes, so a system without the
            // IPv6 table is judged by IPv4 alone.
            return {};
        }
    }

    void readChanges()
    {
        pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
        char buffer[8192];
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents != 0)
                return;
            bool changed = false;
            // The messages are not parsed, only drained. The socket is non-blocking, so recv()
            // fails once nothing is waiting and the loop ends.
            while (::recv(socket_, buffer, sizeof buffer, 0) > 0)
                changed = true;
            // A burst of messages is one change: the table is read once it is over.
            if (changed)
                check();
        }
    }

    void closeDescriptors()
    {
        if (socket_ >= 0)
            ::close(socket_);
        if (wake_ >= 0)
            ::close(wake_);
        socket_ = wake_ = -1;
    }

    std::shared_ptr<ReportRelay> relay_ = std::make_shared<ReportRelay>();
    int socket_ = -1;
    int wake_ = -1;
    std::thread reader_;
};

bool ipv4DefaultRoute(const QByteArray& table)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    const auto lines = table.split('\n');
    // Starts at 1 to skip the heading line. The empty piece after the last newline has too few
    // fields and is passed over below.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto fields = lines[i].simplified().split(' ');
        if (fields.size() < 8)
            continue;
        bool ok = false;
        const unsigned flags = fields[3].toUInt(&ok, 16);
        // The mask must be zero too, since a route to the lower half of the address range has the
        // same destination. Flags 0003 pass; 0201 has the up bit but is refused for the reject
        // bit.
        if (ok && fields[0] != "lo" && fields[1] == "00000000" && fields[7] == "00000000" && (flags & kRouteUp)
            && !(flags & kRouteReject))
            return true;
    }
    return false;
}

bool ipv6DefaultRoute(const QByteArray& table)
{
    // destination prefix source prefix next-hop metric refcount use flags interface
    for (const auto& line : table.split('\n')) {
        const auto fields = line.simplified().split(' ');
        if (fields.size() < 10)
            continue;
        bool ok = false;
        const unsigned flags = fields[8].toUInt(&ok, 16);
        // The prefix length, written in hex, plays the part of the mask: 00 covers every
        // destination. Routes on lo lead back to the machine itself and do not count.
        if (ok && fields[9] != "lo" && fields[0] == QByteArray(32, '0') && fields[1] == "00" && (flags & kRouteUp)
            && !(flags & kRouteReject))
            return true;
    }
    return false;
}

} // namespace

bool hasDefaultRoute(const QByteArray& ipv4Routes, const QByteArray& ipv6Routes)
{
    // A default route in one family is enough; two empty tables give false.
    return ipv4DefaultRoute(ipv4Routes) || ipv6DefaultRoute(ipv6Routes);
}

std::unique_ptr<NetworkPathMonitor> makeSystemNetworkPathMonitor()
{
    // A successful load also creates the instance that the Qt monitor looks up in start().
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return std::make_unique<QtNetworkInformationMonitor>();
    log().info("No network information backend loads; following the kernel's routes");
    return std::make_unique<KernelRouteMonitor>();
}

} // namespace YDDevicePlatform
