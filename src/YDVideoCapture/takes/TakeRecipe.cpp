/*
 * Snaps a camera angle to quarter turns and builds the recipe a take is written with from it.
 */
#include "YDVideoCapture/takes/TakeRecipe.h"

#include <cmath>

namespace YDVideoCapture {

int TakeRecipe::quarter(double angle)
{
    // std::lround rounds halves away from zero.
    const long turns = std::lround(angle / 90.0);
    // The remainder keeps the sign of `turns`, so 4 is added: -90 gives -1, then 3; 450 gives 5,
    // then 1.
    return static_cast<int>(((turns % 4) + 4) % 4);
}

media::AffineTransform TakeRecipe::transformFor(double angle, int width, int height)
{
    const double w = width;
    const double h = height;
    switch (quarter(angle)) {
    case 1:
        return {0, 1, -1, 0, h, 0};
    case 2:
        return {-1, 0, 0, -1, w, h};
    case 3:
        return {0, -1, 1, 0, 0, w};
    default:
        return {1, 0, 0, 1, 0, 0};
    }
}

TakeRecipe TakeRecipe::make(TakeVideoSettings video, std::optional<TakeAudioSettings> audio, double angle)
{
    TakeRecipe recipe;
    recipe.videoSettings = video;
    recipe.audioSettings = audio;
    // Stores the snapped angle, so it agrees with the transform: 100 becomes 90.
    recipe.angle = quarter(angle) * 90.0;
    recipe.transform = transformFor(angle, video.width, video.height);
    return recipe;
}

} // namespace YDVideoCapture
