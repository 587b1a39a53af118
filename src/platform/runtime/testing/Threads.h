#pragma once
// This process's threads, counted from /proc: all of them, or those of one name (as
// `pthread_setname_np` set it, at most 15 characters).
//
//   EXPECT_TRUE(runUntil([] { return runtime::test::threadsNamed("tovo-pool") == 0; }, 30s));

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace runtime::test {

inline int threadCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

inline int threadsNamed(const QByteArray& name)
{
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ++count;
    }
    return count;
}

} // namespace runtime::test
