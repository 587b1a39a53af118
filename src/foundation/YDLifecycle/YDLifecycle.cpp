/*
 * Implements the appearance count and the non-trivial defaults of a screen's view model, whose
 * tracking calls go to the agent returned by analytics().
 */
#include "foundation/YDLifecycle/YDLifecycle.h"

#include <limits>
#include <stdexcept>

namespace YDLifecycle {

void ViewAppearanceLifecycle::viewAppeared()
{
    // Assigning a whole new value changes kind and count together, so the first appearance turns
    // initial with 0 into viewAppeared with 1.
    if (kind_ == Kind::initial) {
        *this = viewAppeared(1);
        return;
    }
    // Checked before the increment, so a refused call leaves the count as it was.
    if (count_ == std::numeric_limits<qint64>::max())
        throw std::overflow_error("ViewAppearanceLifecycle: appearance count overflow");
    ++count_;
}

runtime::Task<void> ScreenViewModelLifecycle::stableTask()
{
    // Makes this a coroutine, whose task completes without doing any work.
    co_return;
}

void ScreenViewModelLifecycle::trackScreenAppeared()
{
    analytics()->trackScreenAppeared(screenName(), this);
}

void ScreenViewModelLifecycle::trackScreenDisappeared()
{
    // The same `this` as in trackScreenAppeared(), so one address identifies the screen in both
    // calls.
    analytics()->trackScreenDisappeared(this);
}

} // namespace YDLifecycle
