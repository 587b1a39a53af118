/*
 * Tests a cut piece's view: its activation, border, reason label and hatching. Tests that need a
 * view build their own timeline holding one piece of a chosen width, so no state passes between
 * them; the hatching comes from a static function and needs no view.
 */
#include "YDVideoEditor/tests/interaction/InteractionFixture.h"
#include "YDVideoEditor/timeline/CutPieceView.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

struct PieceFixture {
    TimelineView timeline{standardTheme()};
    CutPieceView* piece = nullptr;
    explicit PieceFixture(double width)
    {
        piece = timeline.contentView()->add<CutPieceView>(QUuid(QStringLiteral("{6F1C2B7A-0D3E-4C55-9A1B-ABCDEF012345}")),
                                                          standardTheme());
        piece->setUp();
        piece->reason = QStringLiteral("Retake");
        piece->hostNode()->setFrame(QRectF(0, 30, width, 56));
    }
};

TEST(CutPieceViewTest, ActivationIsHandledWithOrWithoutAnAction)
{
    PieceFixture f(200);
    EXPECT_TRUE(f.piece->accessibilityActivate());
    int runs = 0;
    f.piece->CutPieceHost::onActivate = [&runs] { ++runs; };
    EXPECT_TRUE(f.piece->accessibilityActivate());
    EXPECT_EQ(runs, 1);
    // The id was given in capitals and braces; the identifier carries it in lower case without
    // them.
    EXPECT_EQ(f.piece->accessibilityIdentifier(), QStringLiteral("timeline.cut.6f1c2b7a-0d3e-4c55-9a1b-abcdef012345"));
}

TEST(CutPieceViewTest, SelectionTurnsTheBorderSolidAndTheReasonHidesWhenTooNarrow)
{
    PieceFixture f(200);
    EXPECT_EQ(f.piece->border().width, 1);
    EXPECT_EQ(f.piece->border().dashes, (std::vector<double>{3, 3}));
    f.piece->isSelected = true;
    // The border and traits are read only after this call, which follows each change of the flag.
    f.piece->applySelection();
    EXPECT_EQ(f.piece->border().width, 2);
    EXPECT_TRUE(f.piece->border().dashes.empty());
    EXPECT_TRUE(f.piece->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    f.piece->isSelected = false;
    f.piece->applySelection();
    EXPECT_EQ(f.piece->border().width, 1);
    EXPECT_FALSE(f.piece->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));

    EXPECT_TRUE(f.piece->showsReason());
    PieceFixture narrow(30);
    EXPECT_FALSE(narrow.piece->showsReason());
}

TEST(CutPieceViewTest, StripesRepeatEveryEightPointsAcross)
{
    EXPECT_TRUE(CutPieceView::hatchPath(0, 0).isEmpty());
    const QPainterPath path = CutPieceView::hatchPath(20, 10);
    // Offsets 0, 11.31 and 22.63 lie below 30: three stripes of four corners each.
    EXPECT_EQ(path.elementCount(), 3 * 5);
    // Each stripe takes five elements, its four corners and the closing point, so element 5 starts
    // the second stripe. Eight points across a 45° stripe are 8 × √2 ≈ 11.31 along x.
    EXPECT_NEAR(path.elementAt(5).x, 8 * std::sqrt(2.0), 1e-9);
    // Likewise a stripe 3 points thick is about 4.24 wide along x.
    EXPECT_NEAR(path.elementAt(1).x - path.elementAt(0).x, 3 * std::sqrt(2.0), 1e-9);
}

} // namespace
} // namespace YDVideoEditor::test
