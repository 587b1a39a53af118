// Feeds arbitrary bytes to the working copy as a take from outside: inspecting it either
// fails as media or gives sane facts, and a copy of it either fails with one of its own
// failures or writes a file, reporting rising fractions within 0...1. A copy that runs
// longer than two seconds is stopped through its flag and must end as cancelled.

#include "PelloraCore/footage/WorkingCopy.h"
#include "platform/media/MediaError.h"
#include "platform/mediaexport/WorkingCopyTranscoder.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString take = runtime::test::scratchPath(QStringLiteral("take.mp4"));
    const QString copy = runtime::test::scratchPath(QStringLiteral("working-partial.mp4"));
    {
        QFile file(take);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    std::atomic<bool> stop = false;
    std::optional<mediaexport::TakeVideoFacts> facts;
    try {
        facts = mediaexport::inspectTakeVideo(take, &stop);
    } catch (const media::MediaError&) {
        return 0;
    }
    if (!facts)
        return 0;
    if (facts->width < 0 || facts->height < 0 || facts->dataRate < 0 || !(facts->frameRate >= 0))
        std::abort();
    const auto plan = PelloraCore::WorkingCopy::plan(facts->width, facts->height, facts->frameRate,
                                                     static_cast<double>(facts->dataRate));
    if (plan.width < 2 || plan.height < 2 || plan.width % 2 || plan.height % 2 || plan.frameRate <= 0 ||
        plan.frameRate > 60)
        std::abort();

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::seconds(2), [&] { return done; }))
            stop = true;
    });
    double last = -1;
    try {
        // A small copy: what is exercised is reading the take, not the encoder's work.
        mediaexport::writeWorkingCopy({.source = take, .destination = copy, .width = 16, .height = 16,
                                       .bitRate = 100'000, .frameRate = plan.frameRate},
                                      [&](double fraction) {
                                          if (!(fraction > last) || fraction < 0 || fraction > 1)
                                              std::abort();
                                          last = fraction;
                                      },
                                      &stop);
    } catch (const mediaexport::WorkingCopyFailure&) {
    } catch (const media::MediaError&) {
    } catch (const runtime::CancellationError&) {
        if (!stop)
            std::abort();
    }
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();
    QFile::remove(copy);
    return 0;
}
