// Beta feedback's picture work: the worst encoding of a screenshot for sending (a
// 1600 × 1000 noise picture whose first eleven tries all come out too large, so all
// twelve sizes and qualities are encoded), run off the main thread as the form runs it;
// and one redraw of the markup canvas with 50 marks while a pen drag adds a point.

#include "Pellora/feedback/FeedbackMarkupCanvas.h"
#include "Pellora/feedback/PickedScreenshot.h"
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <future>

namespace {

using namespace Pellora;

QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | random.generate();
    }
    return image;
}

void BM_UploadJPEGTwelveEncodings(benchmark::State& state)
{
    const QImage picture = noise(1600, 1000);
    for (auto _ : state) {
        auto done = std::async(std::launch::async, [&picture] {
            int tries = 0;
            return PickedScreenshot::uploadJPEG(picture, [&tries](const QImage& image, double quality) {
                auto bytes = PickedScreenshot::encodeJPEG(image, quality);
                // The first eleven are taken as too large, whatever they came to.
                if (bytes && ++tries < 12)
                    return std::optional<QByteArray>(QByteArray(PickedScreenshot::maximumJPEGBytes + 1, 'j'));
                return bytes;
            });
        });
        auto bytes = done.get();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_UploadJPEGTwelveEncodings)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<FeedbackMark> fiftyMarks()
{
    std::vector<FeedbackMark> marks;
    QRandomGenerator random(5);
    for (int n = 0; n < 50; ++n) {
        const auto tool = static_cast<FeedbackMark::Tool>(n % 3);
        FeedbackMark mark{tool, n % 2 ? FeedbackMark::Ink::yellow : FeedbackMark::Ink::red, {}};
        const QPointF start(random.bounded(1500), random.bounded(900));
        const int points = tool == FeedbackMark::Tool::pen ? 60 : 2;
        for (int p = 0; p < points; ++p)
            mark.points.push_back(start + QPointF(p * 1.5, std::sin(p / 6.0) * 40));
        marks.push_back(std::move(mark));
    }
    return marks;
}

void BM_CanvasRedrawDuringDrag(benchmark::State& state)
{
    FeedbackMarkupCanvas canvas(noise(1600, 1000), FeedbackInks{.red = QColor(0xFF, 0x3B, 0x30), .yellow = QColor(0xFF, 0xD6, 0x0A)});
    canvas.resize(1200, 760);
    canvas.setSurroundColor(QColor(0x11, 0x12, 0x14)); // as the markup screen gives it
    canvas.setAttribute(Qt::WA_DontShowOnScreen);
    canvas.show();
    std::vector<FeedbackMark> marks = fiftyMarks();
    marks.back().tool = FeedbackMark::Tool::pen;
    QImage target(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    double x = 100;
    for (auto _ : state) {
        // One drag step: the mark being drawn takes a point, the canvas paints again.
        marks.back().points.push_back(QPointF(x, 500 + std::sin(x / 30) * 60));
        x = x > 1500 ? 100 : x + 2;
        canvas.setMarks(marks);
        QPainter painter(&target);
        canvas.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(target.bits());
        if (marks.back().points.size() > 400)
            marks.back().points.resize(60);
    }
}
BENCHMARK(BM_CanvasRedrawDuringDrag)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::registerSystemFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
