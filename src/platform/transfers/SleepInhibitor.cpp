#include "platform/transfers/SleepInhibitor.h"

#include "platform/runtime/Logger.h"
#include "platform/runtime/ThreadSafety.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <unistd.h>

#include <utility>

namespace transfers {

namespace {

const runtime::Logger& log()
{
    static const runtime::Logger logger("com.yarrowdune.vovuzu", "transfers");
    return logger;
}

} // namespace

std::unique_ptr<SleepInhibitor> SleepInhibitor::acquire(const QString& reason)
{
    runtime::assertMainThread("SleepInhibitor::acquire");
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        call << QStringLiteral("idle:sleep") << QStringLiteral("Tovo AI") << reason << QStringLiteral("block");
        const QDBusMessage answer = bus.call(call, QDBus::Block, 2000);
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()) {
            const auto fd = qvariant_cast<QDBusUnixFileDescriptor>(answer.arguments().constFirst());
            if (fd.isValid()) {
                const int own = ::dup(fd.fileDescriptor());
                if (own >= 0)
                    return std::unique_ptr<SleepInhibitor>(new SleepInhibitor(own));
            }
        }
    }
    // Once per process: without a login manager every later try fails the same way.
    static bool told = false;
    if (!std::exchange(told, true))
        log().info("No login manager answered; the machine may sleep during transfers");
    return std::unique_ptr<SleepInhibitor>(new SleepInhibitor(-1));
}

SleepInhibitor::~SleepInhibitor()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

} // namespace transfers
