/*
 * Computes what the progress card needs from a cut at a given moment: where its bar should head
 * and what is read aloud. Both methods leave the cut unchanged.
 */
#include "PelloraUI/tiles/PelloraCutting.h"

#include "PelloraUI/controls/PelloraProgressBar.h"
#include "PelloraUI/tokens/PelloraBundle.h"
#include "platform/ui/parts/Bundle.h"

#include <QStringList>
#include <cmath>

namespace PelloraUI {

double PelloraCutting::targetFraction(WallTime now, double fallback) const
{
    switch (phase.kind) {
    case Phase::Kind::ready:
        return 1.0;
    case Phase::Kind::failed:
        return fallback;
    case Phase::Kind::working:
        break;
    }
    // A creep that ends at or below the known progress is ignored, so it cannot pull the bar back.
    if (!creep || creep->to <= progress)
        return progress;
    const double elapsed = std::chrono::duration<double>(now - creep->since).count();
    // After 20 seconds the factor is exp(-1), about 0.37, so from 0.42 toward 0.97 the result is
    // 0.42 + 0.55 * 0.63, about 0.77. A start time still ahead of `now` gives plain progress.
    const double factor = elapsed <= 0 ? 1.0 : std::exp(-elapsed / creepTimeConstant);
    return progress + (creep->to - progress) * (1 - factor);
}

QString PelloraCutting::accessibilityValue(double drawnFraction) const
{
    if (!phase.isWorking())
        return detail;
    QStringList parts{detail};
    // Only the first step under way is read; index 1 of 4 steps reads as 2 of 4.
    for (std::size_t index = 0; index < steps.size(); ++index) {
        if (steps[index].state != StepState::now)
            continue;
        parts << steps[index].title;
        const QString format = kitText(QStringLiteral("step %lld of %lld"),
                                       QStringLiteral("Which of a cut's steps is under way, as VoiceOver reads it."));
        parts << ui::formatLocalized(format, std::vector<std::int64_t>{std::int64_t(index + 1), std::int64_t(steps.size())});
        break;
    }
    const QString percent = percentText(drawnFraction);
    if (!percent.isEmpty())
        parts << percent;
    return parts.join(QStringLiteral(", "));
}

} // namespace PelloraUI
