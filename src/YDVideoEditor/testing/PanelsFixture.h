#pragma once
// What the panel tests share: a screen-sized window whose root controller presents the
// panels, a top bar, toolbar and inspector, a real store, and the surroundings and
// read-out the sheet host and slider bindings report to.

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/store/look/EditorTextView.h"
#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QStringList>
#include <memory>

namespace YDVideoEditor::test {

using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditText;
using YDVideoEditModel::VideoEditorFeatures;

inline QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline const QUuid clipA = uuid(1), clipB = uuid(2), clipC = uuid(3);
inline const QUuid sourceA = uuid(11), sourceB = uuid(12), sourceC = uuid(13);
inline const QUuid textT = uuid(21);

// Three clips of three ten-second sources (2 s each, from 1 s in) and a text over the
// first second.
inline EditProject smallEdit()
{
    EditProject project;
    project.clips = {EditClip{.id = clipA, .source = sourceA, .inPoint = 1, .outPoint = 3},
                     EditClip{.id = clipB, .source = sourceB, .inPoint = 1, .outPoint = 3},
                     EditClip{.id = clipC, .source = sourceC, .inPoint = 1, .outPoint = 3}};
    EditText text;
    text.id = textT;
    text.text = QStringLiteral("Hi");
    text.end = 1;
    project.texts = {text};
    return project;
}

inline std::vector<YDVideoEditModel::EditorSource> smallSources()
{
    return {{sourceA, QStringLiteral("A"), 10, {}}, {sourceB, QStringLiteral("B"), 10, {}},
            {sourceC, QStringLiteral("C"), 10, {}}};
}

inline EditorTheme plainTheme()
{
    return EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
}

inline VideoEditorConfiguration testConfiguration(EditProject project)
{
    return VideoEditorConfiguration(QStringLiteral("Intro"), std::move(project), smallSources(), nullptr, nullptr,
                                    plainTheme().appearance, VideoEditorFeatures::all, {}, std::nullopt, {}, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, std::nullopt, nullptr, nullptr);
}

struct RecordingHaptics : YDVideoEditorCore::VideoHaptics {
    std::vector<YDVideoEditorCore::VideoFeel> played;
    void play(YDVideoEditorCore::VideoFeel feel) override { played.push_back(feel); }
    void prepare(const std::vector<YDVideoEditorCore::VideoFeel>&) override {}
    int count(YDVideoEditorCore::VideoFeel feel) const { return int(std::count(played.begin(), played.end(), feel)); }
};

struct RecordingReadout : EditorValueReadout {
    QStringList shown;
    int hides = 0;
    void showValue(const QString& text) override { shown << text; }
    void scheduleHide() override { ++hides; }
};

struct FakeSurroundings : EditorSheetSurroundings {
    bool inlineEditing = false;
    std::vector<bool> covered;
    std::vector<std::optional<double>> visibleHeights;
    int layouts = 0;
    bool isInlineCaptionEditing() const override { return inlineEditing; }
    void setTimelineVisibleHeight(std::optional<double> height) override { visibleHeights.push_back(height); }
    void sheetLayoutChanged() override { ++layouts; }
    double playheadTime() const override { return 0; }
    void refreshSelectionBar() override {}
    void refreshCaptionHint(double) override {}
    void previewCovered(bool value) override { covered.push_back(value); }
    void scheduleHudHide() override {}
};

inline EditorTheme recordingTheme(const std::shared_ptr<RecordingHaptics>& haptics)
{
    EditorTheme theme = plainTheme();
    theme.haptics = haptics;
    return theme;
}

struct PanelsStage {
    explicit PanelsStage(QSize size = QSize(800, 1000), EditProject project = smallEdit(),
                         VideoEditorFeatures features = VideoEditorFeatures::all)
        : store(std::make_shared<EditorStore>(project, smallSources(), features)),
          context{testConfiguration(project), recordingTheme(haptics), store, nullptr, nullptr,
                  {}, {}, {}, {}, {}, readout}
    {
        window.setRootViewController(root);
        toast = new EditorToastView(context.theme, root->view());
        toast->setUp();
        context.toast = toast;
        topBar = new ui::View(root->view());
        ui::setFrame(topBar, QRectF(0, 0, size.width(), 56));
        toolbar = new EditorToolbar(context.theme, root->view());
        toolbar->setUp();
        ui::setFrame(toolbar, QRectF(0, size.height() - 80, size.width() - 360, 80));
        inspector = new EditorInspectorView(context.theme, root->view());
        ui::setFrame(inspector, QRectF(size.width() - 360, 56, 360, size.height() - 56));
        host = std::make_unique<EditorSheetHost>(context, root, topBar, inspector, toolbar, &surroundings);
        ui::test::showWindow(&window, size);
    }

    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<RecordingReadout> readout = std::make_shared<RecordingReadout>();
    std::shared_ptr<EditorStore> store;
    EditorContext context;
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    ui::View* topBar = nullptr;
    EditorToastView* toast = nullptr;
    EditorToolbar* toolbar = nullptr;
    EditorInspectorView* inspector = nullptr;
    FakeSurroundings surroundings;
    std::unique_ptr<EditorSheetHost> host;

    QString toastText() const { return toast->label()->text(); }
    int undoSteps() const { return int(store->history().undoStack.size()); }
};

// Applies one-shot changes as the editor screen does: through the store, a refusal
// recorded instead of toasted.
struct StoreChanges {
    std::shared_ptr<EditorStore> store;
    QStringList refusals;
    bool apply(const EditorStore::Step& step)
    {
        try {
            return store->apply(step);
        } catch (const std::exception& error) {
            refusals << QString::fromUtf8(error.what());
            return false;
        }
    }
};

// Drags a slider row from its thumb to where `value` sits, through the real hit test.
inline void dragSlider(PanelSliderRow* row, std::initializer_list<double> values)
{
    const double y = row->thumbCenter(0).y();
    QPointF at = row->thumbCenter(row->position());
    ui::test::press(row, at);
    for (double value : values) {
        at = QPointF(row->thumbCenter(row->scale().position(value)).x(), y);
        ui::test::move(row, at);
    }
    ui::test::release(row, at);
}

template <class Row>
Row* rowOf(EditorPanelController* panel, int index = 0)
{
    int seen = 0;
    for (QWidget* row : panel->rows())
        if (auto* typed = dynamic_cast<Row*>(row))
            if (seen++ == index)
                return typed;
    return nullptr;
}

} // namespace YDVideoEditor::test
