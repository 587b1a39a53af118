#pragma once
// Where a child process's resident memory lies, read from /proc/<pid>/smaps: the main
// heap, the allocator's other arenas (each a 64 MiB-aligned reservation), thread stacks
// (an anonymous mapping just above its guard page), other anonymous memory (blocks mapped
// on their own, the codecs' tables) and the pages of each mapped file. A benchmark prints
// two of them side by side to say what work left behind.
//
//   const auto before = bench::residentMappings(pid);
//   ...
//   bench::printResidentChange(before, bench::residentMappings(pid));

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace bench {

struct ResidentMappings {
    // Resident megabytes of each kind; `files` by the file's name.
    double heap = 0;
    double arenas = 0;
    int arenaCount = 0;
    double stacks = 0;
    int stackCount = 0;
    double otherAnonymous = 0;
    double allFiles = 0;
    std::map<QString, double> files;
    // The process's threads by name.
    std::map<QString, int> threads;
};

inline ResidentMappings residentMappings(qint64 pid)
{
    ResidentMappings result;
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return result;
    constexpr unsigned long long kArenaAlignment = 64ULL * 1024 * 1024;
    struct Mapping {
        unsigned long long start = 0;
        unsigned long long end = 0;
        QByteArray permissions;
        QByteArray path;
        double residentMB = 0;
    };
    std::vector<Mapping> mappings;
    for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/%1/task/%2/comm").arg(pid).arg(task));
        if (name.open(QIODevice::ReadOnly))
            ++result.threads[QString::fromUtf8(name.readAll().trimmed())];
    }
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        if (line.startsWith("Rss:")) {
            if (!mappings.empty())
                mappings.back().residentMB = line.mid(4).trimmed().split(' ').front().toDouble() / 1024.0;
            continue;
        }
        // A mapping's first line: "start-end perms offset dev inode [path]".
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash <= 0 || space <= dash || (line.contains(':') && line.indexOf(':') < space))
            continue;
        bool startOk = false;
        bool endOk = false;
        Mapping mapping;
        mapping.start = line.left(dash).toULongLong(&startOk, 16);
        mapping.end = line.mid(dash + 1, space - dash - 1).toULongLong(&endOk, 16);
        if (!startOk || !endOk)
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        mapping.permissions = fields.value(1);
        mapping.path = fields.size() > 5 ? fields.mid(5).join(' ') : QByteArray();
        mappings.push_back(std::move(mapping));
    }
    for (std::size_t i = 0; i < mappings.size(); ++i) {
        const Mapping& mapping = mappings[i];
        if (mapping.path == "[heap]") {
            result.heap += mapping.residentMB;
        } else if (mapping.path.startsWith('/')) {
            result.allFiles += mapping.residentMB;
            result.files[QFileInfo(QString::fromUtf8(mapping.path)).fileName()] += mapping.residentMB;
        } else if (mapping.path.isEmpty()) {
            const bool guarded = i > 0 && mappings[i - 1].path.isEmpty() && mappings[i - 1].end == mapping.start &&
                                 mappings[i - 1].permissions.startsWith("---") &&
                                 mappings[i - 1].end - mappings[i - 1].start <= 64 * 1024;
            if (mapping.start % kArenaAlignment == 0 && mapping.permissions.startsWith("rw")) {
                result.arenas += mapping.residentMB;
                ++result.arenaCount;
            } else if (guarded && mapping.permissions.startsWith("rw")) {
                result.stacks += mapping.residentMB;
                ++result.stackCount;
            } else {
                result.otherAnonymous += mapping.residentMB;
            }
        }
    }
    return result;
}

// The kinds side by side, then the files whose pages changed by half a megabyte or more.
inline void printResidentChange(const ResidentMappings& before, const ResidentMappings& after, const char* indent = "      ",
                               std::FILE* out = stdout)
{
    std::fprintf(out, "%sheap %.0f -> %.0f MB; other arenas %.0f -> %.0f MB (%d -> %d); thread stacks %.0f -> %.0f MB "
                 "(%d -> %d); other anonymous %.0f -> %.0f MB; mapped files %.0f -> %.0f MB\n",
                 indent, before.heap, after.heap, before.arenas, after.arenas, before.arenaCount, after.arenaCount,
                 before.stacks, after.stacks, before.stackCount, after.stackCount, before.otherAnonymous,
                 after.otherAnonymous, before.allFiles, after.allFiles);
    std::fprintf(out, "%sthreads:", indent);
    std::map<QString, std::pair<int, int>> counts;
    for (const auto& [name, count] : before.threads)
        counts[name].first = count;
    for (const auto& [name, count] : after.threads)
        counts[name].second = count;
    for (const auto& [name, count] : counts)
        std::fprintf(out, count.first == count.second ? " %s %d" : " %s %d -> %d", name.toUtf8().constData(), count.first,
                     count.second);
    std::fprintf(out, "\n");
    std::vector<std::pair<double, QString>> changed;
    for (const auto& [name, megabytes] : after.files) {
        const auto was = before.files.find(name);
        const double change = megabytes - (was == before.files.end() ? 0 : was->second);
        if (change >= 0.25 || change <= -0.25)
            changed.emplace_back(change, name);
    }
    std::sort(changed.begin(), changed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (changed.empty())
        return;
    std::fprintf(out, "%sfiles:", indent);
    for (const auto& [change, name] : changed)
        std::fprintf(out, " %s %+.1f", name.toUtf8().constData(), change);
    std::fprintf(out, " MB\n");
}

} // namespace bench
