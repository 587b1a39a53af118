// Answers that come after the editor closed: adding, drawing and replacing overlay
// pictures waits on the host (a pick, a drawing) and on the picture library, and none
// of those waits may keep the overlays object alive or let a late answer reach the
// closed edit.

#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/panels/TextsAndImages.h"
#include "YDVideoEditor/features/UnmatchedImagesFeature.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "YDVideoEditor/testing/HeldAnswer.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "YDVideoEditor/testing/RecordingVideoEditorDelegate.h"
#include "YDVideoEditorCore/host/EditorImageProviding.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::EditImage;
using Pick = std::optional<QUuid>;

// The edit starts with the item shownImage holding shownPicture. Held picks and drawings are
// answered with newPicture, so a replacement can be told from the start.
const QUuid shownImage = uuid(40), shownPicture = uuid(41), newPicture = uuid(42);

// A host application whose overlay picker and drawing answer when the test says.
struct HeldPicker : testing::RecordingVideoEditorDelegate {
    std::shared_ptr<HeldAnswer<Pick>> picked = std::make_shared<HeldAnswer<Pick>>();
    std::shared_ptr<HeldAnswer<Pick>> drawn = std::make_shared<HeldAnswer<Pick>>();
    runtime::Task<Pick> videoEditorWantsOverlay(VideoEditorViewController&, std::optional<QString>) override
    {
        // The held wait is handed straight back, so the ask stays open until the test calls give()
        // on the same shared answer.
        return picked->wait();
    }
    runtime::Task<Pick> videoEditorWantsDrawnOverlay(VideoEditorViewController&, QString) override
    {
        return drawn->wait();
    }
};

// Overlay pictures that load when the test says.
struct HeldPictures : YDVideoEditorCore::EditorImageProviding {
    std::shared_ptr<HeldAnswer<QImage>> picture = std::make_shared<HeldAnswer<QImage>>();
    runtime::Task<QImage> image(QUuid) override { return picture->wait(); }
    // Names are answered at once with none, so the picture is the only library wait that a test
    // has to release.
    runtime::Task<std::optional<QString>> name(QUuid) override { co_return std::nullopt; }
};

QImage aPicture()
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

// Applies steps to the store it shares with the stage and keeps the refusals, which the test reads
// to see whether a late answer tried to change the closed edit.
struct RecordingOverlaysHost : TextsAndImagesHost {
    StoreChanges changes;
    explicit RecordingOverlaysHost(std::shared_ptr<EditorStore> store) : changes{std::move(store), {}} {}
    bool applyChange(const EditorStore::Step& step) override { return changes.apply(step); }
};

EditProject withShownImage()
{
    return YDVideoEditModel::addingImage(smallEdit(), EditImage(shownImage, shownPicture, 0, 2, 0.5, 0.5, 0.4));
}

// Joins the pieces an overlay add runs through: the asks go to a screen whose delegate is the held
// picker, pictures come from a library fed by the held pictures, and changes go to the recording
// host and so to the stage's store. A test can stop the work at either wait.
struct LateOverlays {
    LateOverlays() : stage(QSize(800, 1000), withShownImage())
    {
        screen->delegate = picker;
        // A copy of the stage's context: the held library and the asks are put in this copy, and
        // the stage's own stays as it was.
        EditorContext context = stage.context;
        context.library = EditorMediaLibrary::make(nullptr, pictures);
        context.asks = EditorHostAsks{screen, stage.store};
        overlays = std::make_shared<TextsAndImages>(context, stage.host.get());
        overlays->host = host;
        EditorFeatureParts parts;
        // The parts look the object up at each call instead of keeping a pointer, so once the
        // overlays are reset this gives null.
        parts.textsAndImages = [this] { return overlays.get(); };
        parts.sheets = [this] { return stage.host.get(); };
        unmatched = std::make_unique<UnmatchedImagesHost>(context, parts);
    }
    ~LateOverlays()
    {
        // Runs before the members are destroyed, so the drain still finds the stage, picker and
        // pictures alive. The overlays go before the screen, because their context holds a plain
        // pointer to it.
        stage.host->closeActivePanel();
        overlays.reset();
        delete screen;
        ui::test::drainAndDelete();
    }

    // Members are built in this order. The recording host takes stage.store, so the stage has to
    // come first.
    PanelsStage stage;
    // Held by plain pointer and deleted in the destructor. It is separate from the stage's window
    // and is here to carry the host asks.
    VideoEditorViewController* screen = new VideoEditorViewController(testConfiguration(withShownImage()));
    std::shared_ptr<HeldPicker> picker = std::make_shared<HeldPicker>();
    std::shared_ptr<HeldPictures> pictures = std::make_shared<HeldPictures>();
    std::shared_ptr<RecordingOverlaysHost> host = std::make_shared<RecordingOverlaysHost>(stage.store);
    std::shared_ptr<TextsAndImages> overlays;
    std::unique_ptr<UnmatchedImagesHost> unmatched;

    // The store closes as the screen closes it and (when `letGo`) the screen lets go of
    // its overlays object and of itself as their host.
    std::pair<std::weak_ptr<TextsAndImages>, std::weak_ptr<TextsAndImagesHost>> closeEditor(bool letGo)
    {
        stage.host->closeActivePanel();
        stage.store->close();
        // Weak pointers are taken before the owners are dropped, so the caller can see whether
        // something else, such as a suspended task, still holds either object.
        std::pair<std::weak_ptr<TextsAndImages>, std::weak_ptr<TextsAndImagesHost>> weak{overlays, host};
        if (letGo) {
            overlays.reset();
            host.reset();
        }
        // Deferred deletions must run before the caller looks at the weak pointers, or an object
        // only waiting to be deleted could look as if it were kept.
        ui::test::drainAndDelete();
        return weak;
    }
    // Answers a held ask at once, then waits for the next one.
    void answerThenWait(HeldAnswer<Pick>& ask, const std::shared_ptr<HeldAnswer<QImage>>& next)
    {
        // ASSERT leaves only this function, not the test, so the test asks HasFatalFailure after
        // `start` returns.
        ASSERT_TRUE(runtime::test::runUntil([&] { return ask.isWaiting(); }));
        ask.give(newPicture);
        ASSERT_TRUE(runtime::test::runUntil([&] { return next->isWaiting(); }));
    }
};

TEST(OverlayLateAnswers, AnAnswerAfterTheEditorClosedChangesNothingAndHoldsNothing)
{
    using Action = NoMatchPanelView::Action;
    // `start` brings a fresh fixture to the wait under test, `waiting` tells when it is reached,
    // and `answer` releases it. The steps are the same for every way of closing the editor.
    struct Case {
        const char* name;
        std::function<void(LateOverlays&)> start;        // up to the wait under test
        std::function<bool(LateOverlays&)> waiting;
        std::function<void(LateOverlays&)> answer;
    };
    const auto givePick = [](LateOverlays& s) { s.picker->picked->give(newPicture); };
    const auto giveDrawn = [](LateOverlays& s) { s.picker->drawn->give(newPicture); };
    const auto givePicture = [](LateOverlays& s) { s.pictures->picture->give(aPicture()); };
    const auto pictureWaits = [](LateOverlays& s) { return s.pictures->picture->isWaiting(); };
    const auto spot = [] {
        YDVideoEditModel::EmptySpot spot;
        spot.time = 1;
        spot.asked = QStringLiteral("a dog");
        return spot;
    };
    const Case cases[] = {
        {"Image: the pick", [](LateOverlays& s) { s.overlays->addImage(); },
         [](LateOverlays& s) { return s.picker->picked->isWaiting(); },
         [&](LateOverlays& s) {
             givePick(s);
             // Were the add still running it would load the picture next.
             runtime::test::drainEvents();
             // With the editor open, the picture is a second wait that must be answered before the
             // edit can change. After closing it should not be asked for, and the check keeps the
             // test from answering an ask that was never made.
             if (s.pictures->picture->isWaiting())
                 givePicture(s);
         }},
        {"Image: the picked picture",
         [](LateOverlays& s) {
             s.overlays->addImage();
             s.answerThenWait(*s.picker->picked, s.pictures->picture);
         },
         pictureWaits, givePicture},
        {"an empty spot: the drawing", [&](LateOverlays& s) { s.overlays->drawOverlay(spot()); },
         [](LateOverlays& s) { return s.picker->drawn->isWaiting(); },
         [&](LateOverlays& s) {
             // Same two steps as for the pick: the drawing first, then the picture if the work
             // went on that far.
             giveDrawn(s);
             runtime::test::drainEvents();
             if (s.pictures->picture->isWaiting())
                 givePicture(s);
         }},
        {"an empty spot: the drawn picture",
         [&](LateOverlays& s) {
             s.overlays->drawOverlay(spot());
             s.answerThenWait(*s.picker->drawn, s.pictures->picture);
         },
         pictureWaits, givePicture},
        {"an unmatched image: the new picture",
         [](LateOverlays& s) {
             // This route enters through the unmatched-images host, which finds the overlays
             // object through the parts, and then waits on the same picker and library.
             s.unmatched->perform(Action{Action::Kind::replace, {shownImage, QStringLiteral("dog")}});
             s.answerThenWait(*s.picker->picked, s.pictures->picture);
         },
         pictureWaits, givePicture},
    };
    // Open: the answer is taken (the answers here are good ones). Closed: nothing
    // changes, whether the screen still keeps the overlays object or has let it go.
    enum class Editor { open, closedObjectKept, closedObjectLetGo };
    // Five cases in three editor modes make fifteen rounds, each with its own fixture, so no held
    // answer or closed store carries over.
    for (const Case& c : cases)
        for (const Editor editor : {Editor::open, Editor::closedObjectKept, Editor::closedObjectLetGo}) {
            // In a failure message, mode 0 is open, 1 is closed with the object kept and 2 is
            // closed with it let go.
            SCOPED_TRACE(std::string(c.name) + ", editor mode " + std::to_string(int(editor)));
            LateOverlays s;
            const EditProject before = s.stage.store->project();
            const EditorSelection selected = s.stage.store->selection();
            c.start(s);
            if (::testing::Test::HasFatalFailure())
                return;
            ASSERT_TRUE(runtime::test::runUntil([&] { return c.waiting(s); }));
            // Feels played while getting to the wait do not count; only those after the late
            // answer are checked.
            s.stage.haptics->played.clear();

            if (editor == Editor::open) {
                c.answer(s);
                // The open round shows that the same answer does change the edit. Without it, the
                // unchanged edit in the closed rounds could mean only that the answer never has an
                // effect.
                EXPECT_TRUE(runtime::test::runUntil([&] { return s.stage.store->project() != before; }));
                continue;
            }
            const bool letGo = editor == Editor::closedObjectLetGo;
            const auto [weak, weakHost] = s.closeEditor(letGo);
            // When the object is kept, the fixture's own pointer holds it, so the weak one must
            // still be live. When it is let go, no other owner may remain, even though the answer
            // is still outstanding.
            EXPECT_EQ(weak.expired(), letGo) << "the wait keeps the overlays object alive";
            EXPECT_EQ(weakHost.expired(), letGo) << "the wait keeps the editor screen alive";
            // After letting go there is no host to ask, so the list is empty by definition; only
            // the kept round can show a refusal here.
            const auto refusals = [&] { return s.host ? s.host->changes.refusals : QStringList(); };

            // The held answers belong to the picker and the pictures, which the fixture still
            // owns, so they can be given after the overlays object is gone.
            c.answer(s);
            runtime::test::drainEvents();
            EXPECT_EQ(s.stage.store->project(), before);
            EXPECT_EQ(s.stage.store->selection(), selected);
            EXPECT_TRUE(refusals().isEmpty());
            EXPECT_TRUE(s.stage.haptics->played.empty());
            EXPECT_TRUE(s.stage.toastText().isEmpty()) << s.stage.toastText().toStdString();
            EXPECT_EQ(s.stage.host->activePanel(), nullptr);
        }
}

} // namespace
} // namespace YDVideoEditor::test
