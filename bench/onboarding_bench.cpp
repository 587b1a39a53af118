// One step of the onboarding's money slider, as a drag makes it: the new stop shown
// (track, hero, title, bubble) and the question page drawn at the screen's column width.
// The goal is under 2 ms a step, so a drag stays smooth at 60 steps a second.

#include "Pellora/onboarding/OnboardingQuestionView.h"
#include "Pellora/onboarding/OnboardingSliderView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Animator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

using namespace Pellora;

void BM_SliderStepDrawn(benchmark::State& state)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    const auto question = OnboardingQuestion::currentIncome;
    OnboardingQuestionView page(theme, question, OnboardingQuestions::choices(question), std::nullopt,
                                [](OnboardingAnswer) {});
    page.resize(560, 640);
    page.show();
    QCoreApplication::processEvents();
    QImage image(page.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    int stop = 0;
    int direction = 1;
    for (auto _ : state) {
        if (stop + direction < 0 || stop + direction > 8)
            direction = -direction;
        stop += direction;
        // The step as the user's: the animations run to their ends at once here.
        ui::performWithoutAnimation([&] { page.slider()->setIndex(stop, true); });
        QPainter painter(&image);
        page.render(&painter);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SliderStepDrawn)->Unit(benchmark::kMillisecond);

// The step as the window repaints it: only the slider, whose region the step changes.
void BM_SliderStepDrawnRegion(benchmark::State& state)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    const auto question = OnboardingQuestion::currentIncome;
    OnboardingQuestionView page(theme, question, OnboardingQuestions::choices(question), std::nullopt,
                                [](OnboardingAnswer) {});
    page.resize(560, 640);
    page.show();
    QCoreApplication::processEvents();
    QImage image(page.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    QWidget* slider = page.slider();
    const QRegion region(QRect(slider->mapTo(&page, QPoint(0, 0)), slider->size()));
    int stop = 0;
    int direction = 1;
    for (auto _ : state) {
        if (stop + direction < 0 || stop + direction > 8)
            direction = -direction;
        stop += direction;
        ui::performWithoutAnimation([&] { page.slider()->setIndex(stop, true); });
        QPainter painter(&image);
        page.render(&painter, QPoint(), region);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SliderStepDrawnRegion)->Unit(benchmark::kMillisecond);

// The two halves apart: the stop shown, and the page drawn.
void BM_SliderStepShown(benchmark::State& state)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    const auto question = OnboardingQuestion::currentIncome;
    OnboardingQuestionView page(theme, question, OnboardingQuestions::choices(question), std::nullopt,
                                [](OnboardingAnswer) {});
    page.resize(560, 640);
    page.show();
    QCoreApplication::processEvents();
    int stop = 0;
    for (auto _ : state) {
        stop = (stop + 1) % 9;
        ui::performWithoutAnimation([&] { page.slider()->setIndex(stop, true); });
        page.slider()->layoutIfNeeded();
    }
}
BENCHMARK(BM_SliderStepShown)->Unit(benchmark::kMillisecond);

void BM_SliderPageDrawn(benchmark::State& state)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    const auto question = OnboardingQuestion::currentIncome;
    OnboardingQuestionView page(theme, question, OnboardingQuestions::choices(question), std::nullopt,
                                [](OnboardingAnswer) {});
    page.resize(560, 640);
    page.show();
    QCoreApplication::processEvents();
    QImage image(page.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&image);
        page.render(&painter);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SliderPageDrawn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
