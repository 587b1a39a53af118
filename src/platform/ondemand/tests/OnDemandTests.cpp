// The stubs of the FFmpeg group in a program that links FFmpeg only through them: nothing
// of it is mapped until its first call, each first call reaches its function with every
// argument as passed (integers, pointers, doubles, structures by value), first calls from
// several threads at once all arrive, a group whose object or function is missing ends
// the process as the dynamic loader would, and a broken copy of an object (a stub that
// lacks the functions, a copy cut short) is told, found where the loader would look,
// before anything of it is mapped.

#include "platform/ondemand/LibrarySearch.h"
#include "platform/ondemand/OnDemand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
#include <libavutil/rational.h>
}

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

bool ffmpegIsMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libavutil.so");
}

} // namespace

// The loader's cache: entries for this processor without a hardware variant, from a
// cache of the new format and from an old one that carries the new one after it.
TEST(LibrarySearchTest, TheLoadersCacheGivesThePlainEntryForThisProcessor)
{
    for (const char* seed : {"new-format.cache", "old-and-new.cache"}) {
        SCOPED_TRACE(seed);
        QFile file(QStringLiteral(ONDEMAND_CACHE_SEEDS "/") + seed);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto entries = ondemand::readLoaderCache(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        EXPECT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries.at("libavutil.so.57"), "/lib/x86_64-linux-gnu/libavutil.so.57");
        EXPECT_EQ(entries.at("libc.so.6"), "/lib/x86_64-linux-gnu/libc.so.6");
        // Cut anywhere, it gives nothing or what lies whole before the cut.
        for (qsizetype cut = 0; cut < bytes.size(); cut += 7)
            EXPECT_LE(ondemand::readLoaderCache(std::string_view(bytes.constData(), std::size_t(cut))).size(), 2u);
    }
}

// A soname is looked for where the loader looks, in its order: the asker's old run path,
// LD_LIBRARY_PATH, its run path (with $ORIGIN), the cache, the system's folders; a folder
// of that name is no object, and a run path with another token is passed over.
TEST(LibrarySearchTest, ASonameIsFoundWhereTheLoaderLooksInItsOrder)
{
    QTemporaryDir root;
    for (const char* folder : {"old", "library", "origin/lib", "run", "cached", "system", "folder/libx.so.1"})
        ASSERT_TRUE(QDir(root.path()).mkpath(folder));
    const auto put = [&](const QString& folder) {
        QFile file(root.filePath(folder + "/libx.so.1"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName().toStdString();
    };
    const std::string at = root.path().toStdString();
    ondemand::LibrarySearch search;
    search.libraryPath = {at + "/folder", at + "/library"};
    search.systemFolders = {at + "/system"};
    ondemand::LibrarySearch::Asker runPath{{"$LIB/x", "$ORIGIN/lib", at + "/run"}, false, at + "/origin"};
    ondemand::LibrarySearch::Asker oldRunPath{{at + "/old"}, true, at};

    EXPECT_EQ(search.find("libx.so.1", runPath), std::nullopt);
    const std::string system = put("system");
    EXPECT_EQ(search.find("libx.so.1", runPath), system);
    search.cache["libx.so.1"] = put("cached");
    EXPECT_EQ(search.find("libx.so.1", runPath), search.cache["libx.so.1"]);
    const std::string run = put("run");
    EXPECT_EQ(search.find("libx.so.1", runPath), run);
    const std::string origin = put("origin/lib");
    EXPECT_EQ(search.find("libx.so.1", runPath), origin);
    const std::string library = put("library");
    EXPECT_EQ(search.find("libx.so.1", runPath), library);
    EXPECT_EQ(search.find("libx.so.1", oldRunPath), library);
    const std::string old = put("old");
    EXPECT_EQ(search.find("libx.so.1", oldRunPath), old);
    EXPECT_EQ(search.find("libx.so.1", runPath), library);
    EXPECT_EQ(search.find(system, {}), system);
    EXPECT_EQ(search.find(at + "/nowhere/libx.so.1", {}), std::nullopt);
}

#ifdef TOVO_ONDEMAND_STUBS

// One test, in this order: what runs before the group's first call must come first.
TEST(OnDemandTest, TheGroupLoadsOnItsFirstCallAndEveryArgumentArrives)
{
    EXPECT_FALSE(ffmpegIsMapped());
    EXPECT_FALSE(ondemand::isLoaded("ffmpeg"));
    // Checking every group reads their files and maps none of them.
    EXPECT_EQ(ondemand::checkGroups(), std::nullopt);
    EXPECT_FALSE(ffmpegIsMapped());
    EXPECT_FALSE(ondemand::isLoaded("ffmpeg"));

    // Each of these is the function's first call, so each goes through the resolver.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    EXPECT_EQ(av_strerror(AVERROR(EINVAL), text, sizeof text), 0); // int, pointer, size
    EXPECT_STREQ(text, "Invalid argument");
    EXPECT_TRUE(ffmpegIsMapped());
    EXPECT_TRUE(ondemand::isLoaded("ffmpeg"));

    const AVRational half = av_d2q(0.5, 1000); // a double in a vector register
    EXPECT_EQ(half.num, 1);
    EXPECT_EQ(half.den, 2);
    // Two structures by value and an enumeration after a 64-bit integer.
    EXPECT_EQ(av_rescale_q_rnd(90'001, AVRational{1, 90'000}, AVRational{1, 1000}, AV_ROUND_UP), 1001);
    EXPECT_EQ(av_rescale_q(90'000, AVRational{1, 90'000}, AVRational{1, 1000}), 1000);
    int num = 0;
    int den = 0;
    EXPECT_EQ(av_reduce(&num, &den, 6, 8, 100), 1); // pointers, then 64-bit integers
    EXPECT_EQ(num, 3);
    EXPECT_EQ(den, 4);
    // A later call jumps straight there.
    EXPECT_EQ(av_rescale_q(45'000, AVRational{1, 90'000}, AVRational{1, 1000}), 500);
}

TEST(OnDemandTest, FirstCallsFromSeveralThreadsAtOnceAllArrive)
{
    std::atomic<int> ready = 0;
    std::atomic<int> right = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread)
        threads.emplace_back([&, thread] {
            ++ready;
            while (ready.load() < 8) {
            }
            // av_rescale has not been called before in this program.
            if (av_rescale(thread + 1, 1000, 10) == (thread + 1) * 100)
                ++right;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(right.load(), 8);
}

namespace {

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool writable = false;
    long residentKB = 0;
    long anonymousKB = 0; // pages the process wrote (a read-only mapping's relocations)
};

// The mappings of libavutil in this process, from /proc/self/smaps.
std::vector<Mapping> avutilMappings()
{
    std::vector<Mapping> found;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return found;
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':')) {
            inside = line.contains("libavutil.so");
            if (inside) {
                const QList<QByteArray> range = fields[0].split('-');
                found.push_back({range[0].toULongLong(nullptr, 16), range[1].toULongLong(nullptr, 16),
                                 fields[1].contains('w')});
            }
        } else if (inside && fields.size() >= 2 && fields[0] == "Rss:") {
            found.back().residentKB = fields[1].toLong();
        } else if (inside && fields.size() >= 2 && fields[0] == "Anonymous:") {
            found.back().anonymousKB = fields[1].toLong();
        }
    }
    return found;
}

} // namespace

// What the group's files hold as they are goes; what the process wrote (its data, its
// relocated tables) stays, and every kind of call works on after it.
TEST(OnDemandTest, ReleasingResidentCodeKeepsWhatTheProcessWrote)
{
    AVDictionary* kept = nullptr;
    ASSERT_GE(av_dict_set(&kept, "kept", "before the release", 0), 0);
    // Every page of the object read in, so there is something to let go of.
    std::vector<Mapping> before = avutilMappings();
    ASSERT_FALSE(before.empty());
    volatile unsigned char sum = 0;
    for (const Mapping& mapping : before)
        if (!mapping.writable && mapping.anonymousKB == 0)
            for (std::uintptr_t page = mapping.start; page < mapping.end; page += 4096)
                sum = sum + *reinterpret_cast<const volatile unsigned char*>(page);
    before = avutilMappings();
    long untouchedBefore = 0;
    for (const Mapping& mapping : before)
        if (!mapping.writable && mapping.anonymousKB == 0)
            untouchedBefore += mapping.residentKB;
    ASSERT_GT(untouchedBefore, 0);

    EXPECT_GT(ondemand::releaseResidentCode(), 0u);

    const std::vector<Mapping> after = avutilMappings();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        if (!before[i].writable && before[i].anonymousKB == 0)
            EXPECT_EQ(after[i].residentKB, 0);
        else
            EXPECT_EQ(after[i].anonymousKB, before[i].anonymousKB);
    }
    // Code and constants come back from the file; calls through the relocated tables
    // (into the C library) and the data the process wrote are as they were.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    EXPECT_EQ(av_strerror(AVERROR(ENOMEM), text, sizeof text), 0);
    EXPECT_STREQ(text, "Cannot allocate memory");
    EXPECT_EQ(av_rescale(7, 1000, 10), 700);
    ASSERT_GE(av_dict_set(&kept, "after", "the release", 0), 0);
    const AVDictionaryEntry* entry = av_dict_get(kept, "kept", nullptr, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->value, "before the release");
    av_dict_free(&kept);
}

TEST(OnDemandTest, AMissingObjectOrFunctionEndsTheProcessAsTheLoaderWould)
{
    static const char* const missingObject[] = {"libtovo-no-such-library.so.1", nullptr};
    static const char* const realObject[] = {"libavutil.so.57", nullptr};
    static const char* const functions[] = {"tovo_no_such_function", nullptr};
    static void* slots[1] = {};
    struct Case {
        const char* name;
        const char* const* sonames;
        const char* says;
    };
    for (const Case& c : {Case{"tovo-missing-object", missingObject, "libtovo-no-such-library.so.1 is missing"},
                          Case{"tovo-missing-function", realObject, "lacks the function tovo_no_such_function"}}) {
        const ondemand::Group group{c.name, c.sonames, functions, slots, 1};
        EXPECT_EXIT(tovo_ondemand_resolve(&group, 0), ::testing::ExitedWithCode(127), c.says) << c.name;
    }
}

// A group of FFmpeg's utility library alone (its av_strerror), found at `path`, where a
// test puts a copy of it. A group's answer is kept by its name: each one made names its own.
class OnDemandTestAvutilGroup {
public:
    OnDemandTestAvutilGroup(const QString& path, const std::string& name)
        : soname(path.toStdString())
        , name(name + "-" + std::to_string(++made_))
        , sonames_{soname.c_str(), nullptr}
        , group{this->name.c_str(), sonames_, functions_, slots_, 1, owners_}
    {
    }
    OnDemandTestAvutilGroup(const OnDemandTestAvutilGroup&) = delete;
    OnDemandTestAvutilGroup& operator=(const OnDemandTestAvutilGroup&) = delete;

    const std::string soname;
    const std::string name;

private:
    static inline int made_ = 0;
    static constexpr const char* functions_[] = {"av_strerror", nullptr};
    static constexpr unsigned char owners_[] = {0};
    const char* sonames_[2];
    void* slots_[1] = {};

public:
    const ondemand::Group group;
};

QByteArray onDemandTestRealAvutil()
{
    QFile real(QStringLiteral(ONDEMAND_AVUTIL));
    return real.open(QIODevice::ReadOnly) ? real.readAll() : QByteArray();
}

// Broken copies of an object of the group, made here: each is told, with status 127 on
// the group's first call, and none is mapped (a copy cut short would end in a SIGBUS).
TEST(OnDemandTest, ABrokenCopyOfAnObjectIsToldAndNeverMapped)
{
    const QByteArray whole = onDemandTestRealAvutil();
    ASSERT_FALSE(whole.isEmpty());
    QFile stubFile(QStringLiteral(ONDEMAND_STUB_AVUTIL));
    ASSERT_TRUE(stubFile.open(QIODevice::ReadOnly));
    const QByteArray stub = stubFile.readAll();
    struct Case {
        std::string name;
        std::optional<QByteArray> bytes; // none: a folder of that name
        const char* says;
    };
    const Case cases[] = {
        {"tovo-stub-copy", stub, "lacks the function av_strerror"},
        {"tovo-half-copy", whole.left(whole.size() / 2), "is cut short"},
        {"tovo-header-only", whole.left(64), "is cut short"},
        {"tovo-start-only", whole.left(16), "is cut short"},
        {"tovo-empty-copy", QByteArray(), "is no x86-64 shared object"},
        {"tovo-text-copy", QByteArray("not an object\n"), "is no x86-64 shared object"},
        {"tovo-folder-copy", std::nullopt, "is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("libavutil.so.57"));
        if (c.bytes) {
            QFile copy(path);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write(*c.bytes);
        } else {
            ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("libavutil.so.57")));
        }
        const OnDemandTestAvutilGroup avutil(path, c.name);
        const auto problem = ondemand::checkGroup(avutil.group);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->what, c.says);
        EXPECT_EQ(problem->library, avutil.soname);
        EXPECT_EXIT(tovo_ondemand_resolve(&avutil.group, 0), ::testing::ExitedWithCode(127), c.says);
        EXPECT_FALSE(ondemand::isLoaded(avutil.name.c_str()));
    }
}

// An object checked whole and replaced before its group's first call (cut short in place,
// or another file renamed over it) is checked again before anything of it is mapped: a
// copy cut short is told with status 127, never touched into a SIGBUS, and a whole one
// is opened. `load` tells the same to a feature that can do without the group.
TEST(OnDemandTest, AnObjectReplacedAfterItsCheckIsCheckedAgainBeforeItIsMapped)
{
    const QByteArray whole = onDemandTestRealAvutil();
    ASSERT_FALSE(whole.isEmpty());
    enum class Replaced { cutInPlace, cutCopyRenamedOver, wholeCopyRenamedOver };
    struct Case {
        std::string name;
        Replaced replaced;
        bool loads;
    };
    const Case cases[] = {
        {"tovo-cut-in-place", Replaced::cutInPlace, false},
        {"tovo-cut-renamed-over", Replaced::cutCopyRenamedOver, false},
        {"tovo-whole-renamed-over", Replaced::wholeCopyRenamedOver, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("libavutil.so.57"));
        const auto write = [&](const QString& at, const QByteArray& bytes) {
            QFile copy(at);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(copy.write(bytes), bytes.size());
        };
        write(path, whole);
        const OnDemandTestAvutilGroup avutil(path, c.name);
        const ondemand::Group& group = avutil.group;
        const std::string& name = avutil.name;
        ASSERT_EQ(ondemand::checkGroup(group), std::nullopt);

        if (c.replaced == Replaced::cutInPlace) {
            write(path, whole.left(whole.size() / 2));
        } else {
            const QString other = folder.filePath(QStringLiteral("other"));
            write(other, c.replaced == Replaced::wholeCopyRenamedOver ? whole : whole.left(whole.size() / 2));
            ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        }
        if (c.loads) {
            EXPECT_EXIT(
                {
                    const bool loaded = !ondemand::load(group) && ondemand::isLoaded(name.c_str());
                    std::_Exit(loaded && tovo_ondemand_resolve(&group, 0) ? 3 : 0);
                },
                ::testing::ExitedWithCode(3), "");
            continue;
        }
        EXPECT_EXIT(
            {
                const auto problem = ondemand::load(group);
                std::fprintf(stderr, "%s\n", problem ? problem->text().c_str() : "loaded");
                std::_Exit(problem && !ondemand::isLoaded(name.c_str()) ? 3 : 0);
            },
            ::testing::ExitedWithCode(3), "libavutil.so.57 is cut short");
        EXPECT_EXIT(tovo_ondemand_resolve(&group, 0), ::testing::ExitedWithCode(127), "is cut short");
    }
}

// The check looks where the loader would: a stub put first on LD_LIBRARY_PATH in place of
// FFmpeg's utility library is named with the first function it lacks.
TEST(OnDemandTest, TheCheckAtStartLooksWhereTheLoaderLooks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(ONDEMAND_STUB_AVUTIL), folder.filePath(QStringLiteral("libavutil.so.57"))));
    const QByteArray path = folder.path().toLocal8Bit();
    EXPECT_EXIT(
        {
            ::setenv("LD_LIBRARY_PATH", path.constData(), 1);
            const auto problem = ondemand::checkGroups();
            std::fprintf(stderr, "%s\n", problem ? problem->text().c_str() : "no problem");
            std::_Exit(problem && !ffmpegIsMapped() ? 3 : 0);
        },
        ::testing::ExitedWithCode(3), "libavutil.so.57 lacks the function av_[a-z_]+ \\(.*/libavutil.so.57\\)");
    GTEST_FLAG_SET(death_test_style, "fast");
}

#else

TEST(OnDemandTest, WithoutTheStubsTheLibrariesAreLinkedAsUsual)
{
    EXPECT_TRUE(ffmpegIsMapped());
    EXPECT_FALSE(ondemand::isLoaded("ffmpeg"));
}

#endif
