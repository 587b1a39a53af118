// Answers that come after the editor closed: the caption controller waits on the host
// (a font pick, emphasis marks) and on the font provider, and none of those waits may
// keep it alive or let a late answer reach the closed edit.

#include "CaptionsFixture.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/captions/CaptionPanelViews.h"
#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditor/testing/HeldAnswer.h"
#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "YDVideoEditorCore/host/EditorFontProviding.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::EditWord;
using YDVideoEditModel::EmphasisMark;
using YDVideoEditModel::EmphasisWord;
using Marks = std::optional<std::vector<EmphasisMark>>;

struct LateHost : CaptionEditingHost {
    PanelsStage* stage = nullptr;
    int rebuilds = 0;
    EditorSheetHost* sheets() override { return stage->host.get(); }
    void rebuildOverlays() override { ++rebuilds; }
    bool applyChange(const EditorStore::Step& step, bool) override { return stage->store->apply(step); }
    bool saveCaptionLook(const YDVideoEditModel::CaptionLook&, const QString&) override { return false; }
    bool makeDefaultCaptionLook(const YDVideoEditModel::CaptionLook&) override { return false; }
};

// Font files that come only when the test gives them.
struct HeldFonts : YDVideoEditorCore::EditorFontProviding {
    std::shared_ptr<HeldAnswer<QUrl>> file = std::make_shared<HeldAnswer<QUrl>>();
    runtime::Task<QUrl> fontFile(QUuid) override { return file->wait(); }
};

// A shipped caption font copied out of the resources, as a user's file would be.
QUrl shippedFontFile()
{
    static const QString path = [] {
        QFile shipped(YDVideoEditorCore::CaptionFonts::fontsFolder() + QStringLiteral("/oswald-bold.ttf"));
        EXPECT_TRUE(shipped.open(QIODevice::ReadOnly));
        const QString copy = runtime::test::scratchPath(QStringLiteral("late-answer.ttf"));
        QFile file(copy);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(shipped.readAll());
        return copy;
    }();
    return QUrl::fromLocalFile(path);
}

// Spoken words on the first clip, so the edit has caption lines and words to mark.
EditProject spokenEdit(std::optional<QUuid> customFont = std::nullopt)
{
    EditProject project = smallEdit();
    project.transcripts.set(sourceA, YDVideoEditModel::TranscriptWords(std::vector<EditWord>{
                                         EditWord(QStringLiteral("Cats"), 1.0, 1.3),
                                         EditWord(QStringLiteral("are"), 1.3, 1.5),
                                         EditWord(QStringLiteral("great"), 1.8, 2.2)}));
    if (customFont)
        project.captions.look.font = YDVideoEditModel::CaptionFontID::custom(*customFont);
    return project;
}

struct LateAnswers {
    explicit LateAnswers(EditProject project) : stage(QSize(800, 1000), project)
    {
        host->stage = &stage;
        EditorContext context = stage.context;
        context.configuration.fontProvider = fonts;
        preview = new EditorPreviewView(context.theme, stage.root->view());
        context.preview = preview;
        captions = std::make_shared<CaptionEditing>(context, host);
        captions->askForFont = [pick = fontPick] { return pick->wait(); };
        captions->askForMarks = [this](std::vector<EmphasisWord>, std::function<void(EmphasisProgress)> working) {
            marksProgress = std::move(working);
            return marks->wait();
        };
    }
    ~LateAnswers()
    {
        stage.host->hide();
        captions.reset();
        ui::test::drainAndDelete();
    }

    PanelsStage stage;
    std::shared_ptr<LateHost> host = std::make_shared<LateHost>();
    std::shared_ptr<HeldFonts> fonts = std::make_shared<HeldFonts>();
    std::shared_ptr<HeldAnswer<std::optional<QUuid>>> fontPick = std::make_shared<HeldAnswer<std::optional<QUuid>>>();
    std::shared_ptr<HeldAnswer<Marks>> marks = std::make_shared<HeldAnswer<Marks>>();
    std::shared_ptr<CaptionEditing> captions;
    EditorPreviewView* preview = nullptr;
    // The progress callback of the last marks request, as the host keeps it.
    std::function<void(EmphasisProgress)> marksProgress;

    // "Import font…" of the captions panel's Font tab, pressed through the hit test.
    void pressImportFont()
    {
        captions->openCaptionsPanel();
        ui::test::drainEvents();
        EditorPanelController* panel = captions->captionsPanel();
        ASSERT_NE(panel, nullptr);
        const auto& tabs = availableCaptionTabs(VideoEditorFeatures::all);
        const auto font = std::find(tabs.begin(), tabs.end(), CaptionTab::font);
        ASSERT_NE(font, tabs.end());
        captions->selectCaptionTab(int(font - tabs.begin()));
        ui::test::drainEvents();
        EditorButton* button = nullptr;
        for (QWidget* row : panel->rows())
            if (auto* buttons = dynamic_cast<PanelButtonsRow*>(row))
                for (EditorButton* b : buttons->buttons())
                    if (b->configuration().title == QStringLiteral("Import font\u2026"))
                        button = b;
        ASSERT_NE(button, nullptr);
        panel->scrollToReveal(button->parentWidget());
        ui::test::drainEvents();
        ui::test::tap(button, QRectF(button->rect()).center());
    }
    // The editor closes as the screen closes it: its panel goes, the store closes, and
    // (when `letGo`) the screen lets go of its caption controller.
    std::weak_ptr<CaptionEditing> closeEditor(bool letGo)
    {
        stage.host->closeActivePanel();
        ui::test::drainEvents();
        stage.store->close();
        std::weak_ptr<CaptionEditing> weak = captions;
        if (letGo)
            captions.reset();
        ui::test::drainAndDelete();
        return weak;
    }
};

TEST(CaptionLateAnswers, AnAnswerAfterTheEditorClosedChangesNothingAndHoldsNothing)
{
    struct Case {
        const char* name;
        bool fontInEdit; // the edit opens with the custom font
        std::function<void(LateAnswers&, QUuid font)> start;
        std::function<bool(LateAnswers&)> waiting;
        std::function<void(LateAnswers&, QUuid font)> answer;
    };
    const Case cases[] = {
        {"emphasis marks", false, [](LateAnswers& s, QUuid) { s.captions->findMarks(); },
         [](LateAnswers& s) { return s.marks->isWaiting(); },
         [](LateAnswers& s, QUuid) {
             s.marksProgress(EmphasisProgress::finding);
             s.marks->give(std::vector<EmphasisMark>{{sourceA, 2, YDVideoEditModel::WordEmphasis::key, std::nullopt}});
         }},
        {"the font pick of the panel's import", false,
         [](LateAnswers& s, QUuid) { s.pressImportFont(); }, [](LateAnswers& s) { return s.fontPick->isWaiting(); },
         [](LateAnswers& s, QUuid font) {
             s.fontPick->give(font);
             // Were the import still running it would ask for the file next.
             runtime::test::drainEvents();
             if (s.fonts->file->isWaiting())
                 s.fonts->file->give(shippedFontFile());
         }},
        {"the picked font's file", false,
         [](LateAnswers& s, QUuid font) {
             s.pressImportFont();
             ASSERT_TRUE(runtime::test::runUntil([&] { return s.fontPick->isWaiting(); }));
             s.fontPick->give(font);
         },
         [](LateAnswers& s) { return s.fonts->file->isWaiting(); },
         [](LateAnswers& s, QUuid) { s.fonts->file->give(shippedFontFile()); }},
        {"the edit's own font on opening", true, [](LateAnswers& s, QUuid) { s.captions->loadProjectFonts(); },
         [](LateAnswers& s) { return s.fonts->file->isWaiting(); },
         [](LateAnswers& s, QUuid) { s.fonts->file->give(shippedFontFile()); }},
    };
    // Open: the answer is taken (the fixture's answers are good ones). Closed: nothing
    // changes, whether the screen still keeps the controller or has let it go.
    enum class Editor { open, closedControllerKept, closedControllerLetGo };
    for (const Case& c : cases)
        for (const Editor editor : {Editor::open, Editor::closedControllerKept, Editor::closedControllerLetGo}) {
            SCOPED_TRACE(std::string(c.name) + ", editor mode " + std::to_string(int(editor)));
            const QUuid font = QUuid::createUuid();
            LateAnswers s(spokenEdit(c.fontInEdit ? std::optional<QUuid>(font) : std::nullopt));
            const EditProject before = s.stage.store->project();
            c.start(s, font);
            ASSERT_TRUE(runtime::test::runUntil([&] { return c.waiting(s); }));
            s.stage.haptics->played.clear();

            if (editor == Editor::open) {
                c.answer(s, font);
                EXPECT_TRUE(runtime::test::runUntil(
                    [&] { return s.stage.store->project() != before || s.host->rebuilds > 0; }));
                continue;
            }
            const bool letGo = editor == Editor::closedControllerLetGo;
            const std::weak_ptr<CaptionEditing> weak = s.closeEditor(letGo);
            EXPECT_EQ(weak.expired(), letGo) << "the wait keeps the controller alive";

            c.answer(s, font);
            runtime::test::drainEvents();
            EXPECT_EQ(s.stage.store->project(), before);
            EXPECT_EQ(s.stage.undoSteps(), 0);
            EXPECT_TRUE(s.stage.haptics->played.empty());
            EXPECT_TRUE(s.stage.toastText().isEmpty()) << s.stage.toastText().toStdString();
            EXPECT_EQ(s.host->rebuilds, 0);
            EXPECT_FALSE(s.preview->hudText() == QStringLiteral("Finding keywords\u2026"))
                << "a closed editor's preview took the host's progress";
            EXPECT_FALSE(YDVideoEditorCore::CaptionFonts::contains(YDVideoEditModel::CaptionFontID::custom(font)));
            if (auto kept = weak.lock())
                EXPECT_TRUE(kept->importedFonts().empty());
        }
}

// Closing only the panel is not closing the editor: the picked font still becomes the
// captions' font, and the gone panel is neither redrawn nor shown again.
TEST(CaptionLateAnswers, AFontPickedAfterThePanelClosedStillImportsWithoutThePanel)
{
    const QUuid font = QUuid::createUuid();
    LateAnswers s(spokenEdit());
    s.pressImportFont();
    ASSERT_TRUE(runtime::test::runUntil([&] { return s.fontPick->isWaiting(); }));
    s.stage.host->closeActivePanel();
    ui::test::drainAndDelete();
    ASSERT_EQ(s.captions->captionsPanel(), nullptr);

    s.fontPick->give(font);
    ASSERT_TRUE(runtime::test::runUntil([&] { return s.fonts->file->isWaiting(); }));
    s.fonts->file->give(shippedFontFile());
    EXPECT_TRUE(runtime::test::runUntil([&] { return s.stage.undoSteps() == 1; }));
    EXPECT_EQ(s.stage.store->project().captions.look.font, YDVideoEditModel::CaptionFontID::custom(font));
    EXPECT_EQ(s.captions->captionsPanel(), nullptr);
    EXPECT_EQ(s.stage.host->activePanel(), nullptr);
}

} // namespace
} // namespace YDVideoEditor::test
