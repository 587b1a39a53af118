// The poster store under a library of 10,000 videos scrolled end to end, a screenful of
// 24 posters (360 × 640, as the upload center makes them) at a time, each read from its
// file as a grid's cells ask: the time per screenful and the resident memory at the end,
// with the store's memory budget and without one. And the poster the upload center hands
// over (`keep`): how long the main thread is held by one, as the upload center makes it
// (360 × 640) and as a record's folder may hold it (a 4K frame), and how long until it
// shows from memory.
//
//   build/bench/poster_store_bench

#include "Pellora/services/PosterStore.h"
#include "platform/runtime/testing/RunTask.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <unistd.h>

namespace {

constexpr int kVideos = 10000;
constexpr int kScreenful = 24;

QString clip(int index) { return QStringLiteral("00000000-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0')); }

// Links nothing, and records nothing that the store's own work would be measured with.
class NoLinks final : public PelloraCore::PosterLinksProtocol {
public:
    runtime::Task<QHash<QString, QUrl>> links(std::vector<QString>) override { co_return QHash<QString, QUrl>(); }
    void forgetAll() override {}
};

class NoDownloads final : public RUZadedaDUR::SignedLinkSession {
public:
    runtime::Task<std::pair<QByteArray, RUZadedaDUR::SignedLinkResponse>> get(QUrl) override
    {
        co_return std::pair{QByteArray(), RUZadedaDUR::SignedLinkResponse{404}};
    }
};

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The posters folder, written once: one camera-like picture's JPEG under every id.
const QString& postersFolder()
{
    static bench::TemporaryFolder* root = new bench::TemporaryFolder();
    static const QString folder = [] {
        const QString path = QDir(root->path()).filePath(QStringLiteral("Posters"));
        QDir().mkpath(path);
        QImage picture(360, 640, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient sky(0, 0, 360, 640);
        sky.setColorAt(0, QColor(20, 60, 140));
        sky.setColorAt(1, QColor(200, 230, 250));
        painter.fillRect(picture.rect(), sky);
        painter.end();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 80);
        for (int i = 0; i < kVideos; ++i) {
            QFile file(QDir(path).filePath(clip(i) + QStringLiteral(".jpg")));
            if (file.open(QIODevice::WriteOnly))
                file.write(jpeg);
        }
        return path;
    }();
    return folder;
}

void scrollEndToEnd(benchmark::State& state, qsizetype memoryBytes)
{
    const QString& folder = postersFolder();
    for (auto _ : state) {
        auto store = Pellora::PosterStore::create({.links = std::make_shared<NoLinks>(),
                                                   .directory = folder,
                                                   .loader = std::make_shared<RUZadedaDUR::SignedImageLoader>(
                                                       std::make_shared<NoDownloads>()),
                                                   .memoryBytes = memoryBytes});
        const double before = residentMegabytes();
        const auto started = std::chrono::steady_clock::now();
        double peak = before;
        int shown = 0;
        for (int first = 0; first < kVideos; first += kScreenful) {
            runtime::test::runTask([&]() -> runtime::Task<void> {
                for (int i = first; i < std::min(kVideos, first + kScreenful); ++i)
                    if (!store->cachedPoster(clip(i)) && co_await store->localPoster(clip(i)))
                        ++shown;
            });
            peak = std::max(peak, residentMegabytes());
        }
        state.counters["posters"] = shown;
        state.counters["resident_growth_MB"] = peak - before;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.counters["ms_per_screenful"] = 1000 * seconds / ((kVideos + kScreenful - 1) / kScreenful);
        store.reset();
    }
}

void BM_ScrollWithTheBudget(benchmark::State& state) { scrollEndToEnd(state, Pellora::PosterStore::Dependencies{}.memoryBytes); }
void BM_ScrollWithoutABudget(benchmark::State& state) { scrollEndToEnd(state, std::numeric_limits<qsizetype>::max() / 2); }

// A camera-like picture: a gradient with grain, so that its JPEG decodes like a frame's.
QByteArray photoJPEG(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(20, 60, 140));
    sky.setColorAt(1, QColor(200, 230, 250));
    painter.fillRect(picture.rect(), sky);
    painter.end();
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                           std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 82);
    return jpeg;
}

void BM_KeepAPoster(benchmark::State& state)
{
    const QByteArray jpeg = photoJPEG(int(state.range(0)), int(state.range(1)));
    bench::TemporaryFolder root;
    auto store = Pellora::PosterStore::create(
        {.links = std::make_shared<NoLinks>(),
         .directory = QDir(root.path()).filePath(QStringLiteral("Posters")),
         .loader = std::make_shared<RUZadedaDUR::SignedImageLoader>(std::make_shared<NoDownloads>())});
    double heldMs = 0;
    double shownMs = 0;
    int index = 0;
    for (auto _ : state) {
        const QString id = clip(index++);
        const auto started = std::chrono::steady_clock::now();
        store->keep(jpeg, id);
        const auto returned = std::chrono::steady_clock::now();
        while (!store->cachedPoster(id))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        heldMs += std::chrono::duration<double, std::milli>(returned - started).count();
        shownMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }
    state.counters["main_held_ms"] = heldMs / double(index);
    state.counters["shown_after_ms"] = shownMs / double(index);
    state.counters["jpeg_KB"] = double(jpeg.size()) / 1024.0;
}

BENCHMARK(BM_ScrollWithTheBudget)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScrollWithoutABudget)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KeepAPoster)->Args({360, 640})->Args({2160, 3840})->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
