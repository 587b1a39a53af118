/*
 * Holds what the scripts list works from and turns one script into the values its row shows; the
 * current time comes through a replaceable function.
 */
#include "Pellora/earnings/EarningsScriptsViewModel.h"

namespace Pellora {

EarningsScriptsViewModel::EarningsScriptsViewModel(PelloraCore::Affiliate affiliate, std::shared_ptr<EarningsRouting> router,
                                                   std::shared_ptr<EarningsPromoCity> cityStore,
                                                   std::shared_ptr<EarningsRecordedScripts> recordedScripts,
                                                   std::function<QDateTime()> now)
    : affiliate_(std::move(affiliate)), router_(std::move(router)), cityStore_(std::move(cityStore)),
      recordedScripts_(std::move(recordedScripts)), now_(std::move(now))
{
}

// Static and free of the model's own state: the city, the time and the recorded ids are passed in,
// so the caller can use one snapshot for a whole list. A script counts as recorded when its id is
// in the set.
EarningsScriptsViewModel::Row EarningsScriptsViewModel::row(const EarningsScripts::Script& script,
                                                            const PelloraCore::Affiliate& affiliate,
                                                            const std::optional<QString>& city, const QDateTime& now,
                                                            const QSet<QString>& recorded)
{
    return {.tile = EarningsScriptsSection::Tile::forScript(script, affiliate, city),
            .isNew = EarningsScripts::isNew(script.createdAt, now),
            .isRecorded = recorded.contains(script.id)};
}

} // namespace Pellora
