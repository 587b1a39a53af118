#include "YDVideoEditorCore/audio/ProgressReporter.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

void ProgressReporter::report(double fraction)
{
    if (std::isnan(fraction))
        return;
    const int percent = int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100.0));
    if (percent <= percent_)
        return;
    percent_ = percent;
    if (progress_)
        progress_(fraction);
}

} // namespace YDVideoEditorCore
