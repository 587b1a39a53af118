// Caption editing: one inline keystroke on a transcript of 2,000 to 50,000 words (the
// retype step through the store, the caption lines the edit touches laid out again and
// the word strip refilled), one look-card frame (a card drawing its caption sample at a
// moment of its animation), and the Words tab's rows for 300 caption lines with one word
// chip (and menu) per word, made alone and made and laid out in a panel-sized scroll
// view. Goals: 2 ms a keystroke at 27,000 words, 4 ms, 50 ms.
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/captions/CaptionPanelViews.h"
#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditorCore/drawing/CaptionSample.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/parts/StackView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>

using namespace YDVideoEditor;
using namespace YDVideoEditModel;

namespace {

const QUuid clipID = QUuid::createUuid(), sourceID = QUuid::createUuid();

// Words of 0.3 s with 0.05 s between them and a long pause after every fourth, so each
// group of four is one caption line.
EditProject spokenEdit(int words)
{
    EditProject project;
    std::vector<EditWord> list;
    double t = 0.1;
    for (int i = 0; i < words; ++i) {
        list.emplace_back(QStringLiteral("word%1").arg(i), t, t + 0.3);
        t += (i % 4 == 3) ? 0.9 : 0.35;
    }
    project.clips = {EditClip{.id = clipID, .source = sourceID, .inPoint = 0, .outPoint = t + 1}};
    project.transcripts.set(sourceID, TranscriptWords(list));
    return project;
}

struct NoHost : CaptionEditingHost {
    EditorSheetHost* sheets() override { return nullptr; }
    void rebuildOverlays() override {}
    bool applyChange(const EditorStore::Step&, bool) override { return false; }
    bool saveCaptionLook(const CaptionLook&, const QString&) override { return false; }
    bool makeDefaultCaptionLook(const CaptionLook&) override { return false; }
};

void BM_InlineKeystroke(benchmark::State& state)
{
    const int words = int(state.range(0));
    const EditProject project = spokenEdit(words);
    const double seconds = project.clips.front().outPoint;
    auto store = std::make_shared<EditorStore>(project, std::vector<EditorSource>{{sourceID, QStringLiteral("A"), seconds, {}}},
                                               VideoEditorFeatures::all);
    const EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    EditorPreviewView preview(theme);
    preview.resize(400, 700);
    VideoEditorConfiguration configuration(QStringLiteral("Bench"), project, {}, nullptr, nullptr, theme.appearance,
                                           VideoEditorFeatures::all, {}, std::nullopt, {}, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, std::nullopt, nullptr, nullptr);
    EditorContext context{configuration, theme, store, nullptr, nullptr, {}, &preview, {}, {}, {}, {}};
    auto host = std::make_shared<NoHost>();
    auto captions = std::make_shared<CaptionEditing>(context, host);
    double playhead = 0;
    captions->playheadTime = [&] { return playhead; };
    captions->setPlayheadTime = [&](double t) { playhead = t; };
    // A line in the middle of the transcript.
    captions->beginInlineEdit(words / 8);
    int n = 0;
    for (auto _ : state) {
        captions->inlineTextChanged(n++ % 2 ? QStringLiteral("one two three four") : QStringLiteral("one two three fours"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    captions->finishInlineEdit();
}
BENCHMARK(BM_InlineKeystroke)->Arg(2000)->Arg(10000)->Arg(27000)->Arg(50000)->ArgName("words")->Unit(benchmark::kMillisecond);

void BM_LookCardFrame(benchmark::State& state)
{
    const double scale = 2;
    const EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    CaptionLookCard card(theme, QStringLiteral("Karaoke"), false);
    card.showSample(YDVideoEditorCore::CaptionSample::build(look(CaptionPreset::karaoke), CaptionPreset::karaoke,
                                                            QStringLiteral("Three ways to style"), 0.16 * 78 * scale,
                                                            78 * scale, 139 * scale, 0.64),
                    scale);
    if (!card.sample()) {
        state.SkipWithError("no sample");
        return;
    }
    const double duration = card.sample()->duration;
    double t = 0;
    for (auto _ : state) {
        card.renderFrame(t);
        t = t > duration ? 0 : t + 1.0 / 60;
    }
}
BENCHMARK(BM_LookCardFrame)->Unit(benchmark::kMillisecond);

// The tab's rows made (`shown` 0), or made, stacked in a 400 × 700 scroll view as the
// panel holds them and laid out at that width (`shown` 1): what opening the tab costs.
void BM_WordsTab(benchmark::State& state)
{
    const bool shown = state.range(0) != 0;
    const EditProject project = spokenEdit(1200); // 300 lines of four words
    auto store = std::make_shared<EditorStore>(project, std::vector<EditorSource>{{sourceID, QStringLiteral("A"), 10000, {}}},
                                               VideoEditorFeatures::all);
    const EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    VideoEditorConfiguration configuration(QStringLiteral("Bench"), project, {}, nullptr, nullptr, theme.appearance,
                                           VideoEditorFeatures::all, {}, std::nullopt, {}, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, std::nullopt, nullptr, nullptr);
    EditorContext context{configuration, theme, store, nullptr, nullptr, {}, {}, {}, {}, {}, {}};
    auto host = std::make_shared<NoHost>();
    auto captions = std::make_shared<CaptionEditing>(context, host);
    ui::ScrollView scroll;
    scroll.resize(400, 700);
    for (auto _ : state) {
        const auto rows = captions->wordsTabRows([] {});
        if (shown) {
            auto* stack = new ui::StackView(scroll.contentView());
            stack->setAxis(ui::StackView::Axis::vertical);
            stack->setSpacing(12);
            for (QWidget* row : rows)
                stack->addArrangedSubview(row);
            const double height = stack->sizeThatFits(QSizeF(400, 1e6)).height();
            scroll.setContentSize(QSizeF(400, height));
            ui::setFrame(stack, QRectF(0, 0, 400, height));
            benchmark::DoNotOptimize(height);
            delete stack;
        } else {
            benchmark::DoNotOptimize(rows.size());
            qDeleteAll(rows);
        }
    }
}
BENCHMARK(BM_WordsTab)->Arg(0)->Arg(1)->ArgName("shown")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
