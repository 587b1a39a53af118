/*
 * Waits for work on nice 19 threads by watching their processor time instead of a fixed deadline.
 * Each round compares a fresh sum from /proc with the last one, and any change restarts the
 * allowance.
 */
#include "platform/runtime/testing/LowestPriority.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <thread>

namespace runtime::test {

LowestPriorityTime lowestPriorityTime()
{
    LowestPriorityTime found;
    for (QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot); tasks.hasNext();) {
        QFile stat(tasks.next() + QStringLiteral("/stat"));
        // A thread may end between the listing and this open; it is passed over.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // After the name in brackets, from the 3rd field: utime is the 14th, stime the
        // 15th, nice the 19th.
        const QByteArray line = stat.read(4096);
        // The name may itself hold spaces or brackets, so the split starts after the last bracket
        // and the space behind it. The list then begins at field 3, and field n has index n - 3:
        // 14 is at 11, 15 at 12, 19 at 16.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 16 && fields[16].toInt() == 19) {
            found.ticks += fields[11].toLongLong() + fields[12].toLongLong();
            ++found.threads;
        }
    }
    return found;
}

bool runWhileTheLowestPriorityRuns(const std::function<bool()>& done, const std::string& what,
                                   std::chrono::milliseconds still, CalledFrom where)
{
    WaitWatch watch;
    LowestPriorityTime ran = lowestPriorityTime();
    auto changed = std::chrono::steady_clock::now();
    while (!done()) {
        // A thread that starts or ends counts as a change too, since the thread count is compared
        // along with the ticks.
        if (const LowestPriorityTime now = lowestPriorityTime(); !(now == ran)) {
            ran = now;
            changed = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - changed >= still) {
            ADD_FAILURE_AT(where.file, where.line)
                << "gave up waiting for " << what << ": the " << ran.threads
                << " threads at the lowest priority ran not at all for " << still.count() << " ms; " << watch.saw();
            return false;
        }
        watch.turn(10ms);
        if (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace runtime::test
