#include "InteractionFixture.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

struct RecordingParts : TimelineGestureParts {
    QStringList calls;
    void seekIntoSpan(double start, double end) override { calls << QStringLiteral("seek %1 %2").arg(start).arg(end); }
    void refreshKeyframes() override { calls << QStringLiteral("keyframes"); }
    void showTakes(const QUuid&) override { calls << QStringLiteral("takes"); }
};

TEST(TimelineGesturesTest, TapsToggleClipsKeepSelectModeAndSeekIntoTexts)
{
    struct Case {
        const char* name;
        EditorSelection before;
        TimelineTarget tap;
        EditorSelection after;
        QStringList calls;
    };
    const QStringList refresh{QStringLiteral("keyframes")};
    const Case cases[] = {
        {"a clip", EditorSelection::none(), TimelineTarget::clip(id(1)), EditorSelection::clip(id(1)), refresh},
        {"the selected clip again", EditorSelection::clip(id(1)), TimelineTarget::clip(id(1)), EditorSelection::none(),
         refresh},
        {"out of the Select set", EditorSelection::clips({id(1)}), TimelineTarget::clip(id(1)),
         EditorSelection::clips({}), refresh},
        {"into the Select set", EditorSelection::clips({id(1)}), TimelineTarget::clip(id(2)),
         EditorSelection::clips({id(1), id(2)}), refresh},
        {"empty space", EditorSelection::clip(id(1)), TimelineTarget::empty(), EditorSelection::none(), refresh},
        {"empty space in Select mode", EditorSelection::clips({id(2)}), TimelineTarget::empty(),
         EditorSelection::clips({id(2)}), refresh},
        {"a text", EditorSelection::none(), TimelineTarget::text(id(11)), EditorSelection::text(id(11)),
         {QStringLiteral("seek 1 2"), QStringLiteral("keyframes")}},
        {"a text that is gone", EditorSelection::none(), TimelineTarget::text(id(99)), EditorSelection::none(),
         refresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}, {text(11, 1, 2)}), 10);
        auto parts = std::make_shared<RecordingParts>();
        TimelineGestures router(*f.context, nullptr, nullptr, parts);
        f.store->select(c.before);
        router.timelineViewDidTap(c.tap);
        EXPECT_EQ(f.store->selection(), c.after);
        EXPECT_EQ(parts->calls, c.calls);
    }
}

TEST(TimelineGesturesTest, ScrubbingWhileATrimIsOpenCommitsTheTrimFirst)
{
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}), 10);
    f.router->timelineViewDidTrim(id(1), TrimHandleView::Edge::trailing, TimelineGesturePhase::began, 0);
    f.router->timelineViewDidTrim(id(1), TrimHandleView::Edge::trailing, TimelineGesturePhase::changed, 1);
    f.router->beginScrubbing();
    EXPECT_FALSE(f.store->hasInteractiveEdits());
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);
    f.router->timelineViewDidTrim(id(1), TrimHandleView::Edge::trailing, TimelineGesturePhase::changed, 2);
    EXPECT_NEAR(f.clipAt(0).outPoint, 5, 1e-9);
}

} // namespace
} // namespace YDVideoEditor::test
