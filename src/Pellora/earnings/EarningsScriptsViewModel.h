#pragma once
// EarningsScriptsViewModel: the scripts list's model: the chosen category chip ("All" at
// first), the affiliate the earnings screen had, and the rows of the usable scripts of a
// category, each with its tile, whether it is new (added less than seven days ago) and
// whether it was recorded on this computer.
//
//   const auto row = EarningsScriptsViewModel::row(script, affiliate, city, now, recorded);
//
// Main thread only.

#include "Pellora/earnings/model/EarningsPromoCity.h"
#include "Pellora/earnings/model/EarningsRecordedScripts.h"
#include "Pellora/earnings/model/EarningsRouting.h"
#include "Pellora/earnings/model/EarningsScripts.h"
#include "Pellora/earnings/model/EarningsScriptsSection.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "platform/runtime/Subject.h"

#include <QDateTime>
#include <QSet>

#include <functional>
#include <memory>

namespace Pellora {

class EarningsScriptsViewModel {
public:
    struct Row {
        EarningsScriptsSection::Tile tile;
        bool isNew = false;
        bool isRecorded = false;
        bool operator==(const Row&) const = default;
    };

    EarningsScriptsViewModel(PelloraCore::Affiliate affiliate, std::shared_ptr<EarningsRouting> router,
                             std::shared_ptr<EarningsPromoCity> cityStore,
                             std::shared_ptr<EarningsRecordedScripts> recordedScripts,
                             std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc);

    const runtime::CurrentValueSubject<EarningsScripts::Category>& selected() const { return selected_; }
    void select(const EarningsScripts::Category& category) { selected_.send(category); }

    const PelloraCore::Affiliate& affiliate() const { return affiliate_; }
    const std::shared_ptr<EarningsRouting>& router() const { return router_; }
    const std::shared_ptr<EarningsPromoCity>& cityStore() const { return cityStore_; }
    const std::shared_ptr<EarningsRecordedScripts>& recordedScripts() const { return recordedScripts_; }
    QDateTime now() const { return now_(); }

    static Row row(const EarningsScripts::Script& script, const PelloraCore::Affiliate& affiliate,
                   const std::optional<QString>& city, const QDateTime& now, const QSet<QString>& recorded);

private:
    runtime::CurrentValueSubject<EarningsScripts::Category> selected_{EarningsScripts::Category::all()};
    const PelloraCore::Affiliate affiliate_;
    const std::shared_ptr<EarningsRouting> router_;
    const std::shared_ptr<EarningsPromoCity> cityStore_;
    const std::shared_ptr<EarningsRecordedScripts> recordedScripts_;
    const std::function<QDateTime()> now_;
};

} // namespace Pellora
