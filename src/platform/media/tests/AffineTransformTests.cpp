#include "platform/media/AffineTransform.h"

#include <gtest/gtest.h>

#include <numbers>

using media::AffineTransform;

namespace {

TEST(AffineTransform, ConcatenationAppliesTheFirstThenTheSecond)
{
    const AffineTransform move = AffineTransform::translation(10, 0);
    const AffineTransform twice = AffineTransform::scale(2, 2);
    EXPECT_EQ(move.concatenating(twice).map({1, 1}), QPointF(22, 2)); // moved, then scaled
    EXPECT_EQ(twice.concatenating(move).map({1, 1}), QPointF(12, 2)); // scaled, then moved
    EXPECT_EQ(media::concat(move, twice), move.concatenating(twice));

    // A chain maps a point as its steps would one after another.
    const AffineTransform turn = AffineTransform::rotation(std::numbers::pi / 2);
    const AffineTransform chain = move.concatenating(twice).concatenating(turn);
    const QPointF stepwise = turn.map(twice.map(move.map({3, 4})));
    EXPECT_NEAR(chain.map({3, 4}).x(), stepwise.x(), 1e-9);
    EXPECT_NEAR(chain.map({3, 4}).y(), stepwise.y(), 1e-9);

    // QTransform multiplies in the same order.
    EXPECT_EQ(AffineTransform::fromQTransform(move.toQTransform() * twice.toQTransform()), move.concatenating(twice));
}

TEST(AffineTransform, AQuarterTurnDisplayMatrixMakesAStoredLandscapePictureUpright)
{
    // The display matrix a phone writes for a portrait recording of a 1920×1080 picture.
    const AffineTransform portrait(0, 1, -1, 0, 1080, 0);
    EXPECT_EQ(portrait.mapRect(QRectF(0, 0, 1920, 1080)), QRectF(0, 0, 1080, 1920));
    EXPECT_EQ(portrait.map({1920, 0}), QPointF(1080, 1920));
    // Without its translation the upright picture lies left of the origin.
    EXPECT_EQ(AffineTransform(0, 1, -1, 0, 0, 0).mapRect(QRectF(0, 0, 1920, 1080)), QRectF(-1080, 0, 1080, 1920));
}

TEST(AffineTransform, InverseUndoesTheTransform)
{
    const AffineTransform t = AffineTransform::rotation(0.3).concatenating(AffineTransform(2, 0, 0.5, 3, 7, -4));
    const QPointF back = t.inverted().map(t.map({5, -2}));
    EXPECT_NEAR(back.x(), 5, 1e-9);
    EXPECT_NEAR(back.y(), -2, 1e-9);
    EXPECT_TRUE(t.concatenating(t.inverted()).map({0, 0}).manhattanLength() < 1e-9);
    const AffineTransform singular = AffineTransform::scale(0, 1);
    EXPECT_EQ(singular.inverted(), singular);
}

} // namespace
