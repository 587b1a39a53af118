// One step of the onboarding's money slider, as a drag makes it: the new stop shown
// (track, hero, title, bubble) and the question page drawn at the screen's column width.
// The goal is under 2 ms a step, so a drag stays smooth at 60 steps a second.
//
// BM_SliderDragStep is the step as the user makes it on the whole screen: the pointer
// moves to the next stop through the window's hit test, the slider shows it, the flow
// model takes the answer and the screen follows its state, and Qt repaints what the step
// marked dirty into the window's backing store (at 2x, a Retina screen). The others
// take the step apart: setIndex (the host's path) with the whole page drawn, or only the
// slider's region, the step without drawing, and the page drawn with no step.

#include "Pellora/onboarding/OnboardingFlowViewController.h"
#include "Pellora/onboarding/OnboardingQuestionView.h"
#include "Pellora/onboarding/OnboardingSliderView.h"
#include "Pellora/tests/onboarding/OnboardingFakes.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/input/SyntheticInput.h"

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

void BM_SliderDragStep(benchmark::State& state)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    auto service = std::make_shared<Pellora::testing::ScriptedOnboardingSave>();
    auto model = OnboardingFlowViewModel::make({.firstName = QStringLiteral("Maya"),
                                                .save = service,
                                                .exit = OnboardingFlowExit::root(),
                                                .asksReferralCode = true,
                                                .links = ContentLink(QStringLiteral("tovo.example"))});
    model->start();
    auto* screen = new OnboardingFlowViewController(model, theme, PelloraUI::PelloraHaptics::shared(),
                                                    ContentLink(QStringLiteral("tovo.example")));
    auto window = std::make_unique<ui::Window>();
    window->setRootViewController(screen);
    window->resize(900, 760);
    window->show();
    runtime::test::drainEvents(5);
    // To the first income question, answering the ones before it; the pages slide in at
    // once, so the one left behind is gone.
    ui::performWithoutAnimation([&] {
        while (model->state().index < 3) {
            const auto step = model->currentStep();
            if (model->state().answers.chosen(step->question).empty())
                model->choose(OnboardingQuestions::choices(step->question).front().answer);
            model->advance();
            runtime::test::drainEvents(5);
        }
    });
    runtime::test::drainEvents(10);
    OnboardingSliderTrack* track = screen->questionPage()->slider()->track();
    const auto at = [&](int stop) { return QPointF(track->stopX(stop), track->height() / 2.0); };
    int stop = track->index();
    int direction = 1;
    ui::performWithoutAnimation([&] { ui::test::press(track, at(stop)); });
    runtime::test::drainEvents(5);
    for (auto _ : state) {
        if (stop + direction < 0 || stop + direction > 8)
            direction = -direction;
        stop += direction;
        // The animations run to their ends at once here.
        ui::performWithoutAnimation([&] {
            ui::test::move(track, at(stop));
            QCoreApplication::processEvents();
        });
    }
    ui::test::release(track, at(stop));
    window.reset();
    runtime::test::drainEvents(3);
    service->finishAll();
    runtime::test::drainEvents(3);
}
BENCHMARK(BM_SliderDragStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's backing store at 2x, as on a Retina screen (the drawn pages above
    // choose their own 2x pictures).
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
