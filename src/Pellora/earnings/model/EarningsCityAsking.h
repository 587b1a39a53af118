#pragma once
// The city question and whoever answers it. A model that needs the creator's city sends
// an EarningsCityQuestion (the promo script whose city sentence the sheet previews, and
// the action to carry out on it once a city is given, if any); the city sheet asks its
// EarningsCityAsking for the kept city, for the preview of a typed city, and finally hands
// the typed city over. The earnings screen's model and the script screen's model answer.
//
//   EarningsCityQuestion question{.scriptId = id, .then = ActionPayload::copy};
//   auto preview = asker->firstLine(typed, question);   // none: not a usable script
//   asker->useCity(typed, question);                   // cleans, keeps, then acts
//
// Main thread only; askers are classes held through std::shared_ptr.

#include "Pellora/earnings/model/EarningsScripts.h"
#include "service-contract/PelloraAPIContract/AffiliateSchemas.h"

#include <QString>

#include <optional>

namespace Pellora {

struct EarningsCityQuestion {
    using Action = PelloraAPIContract::Components::Schemas::AffiliateScriptUseRequest::ActionPayload;

    QString scriptId;
    // None when the creator only changes the city.
    std::optional<Action> then;

    bool operator==(const EarningsCityQuestion&) const = default;
};

class EarningsCityAsking {
public:
    virtual ~EarningsCityAsking() = default;
    // The city kept now, or none.
    virtual std::optional<QString> city() const = 0;
    // The quoted city line of the question's script for a typed (uncleaned) city; none
    // when the script is not among the usable scripts.
    virtual std::optional<EarningsScripts::Filled> firstLine(const QString& city,
                                                            const EarningsCityQuestion& question) const = 0;
    // Keeps the typed city once cleaned and carries out the question's action; a city that
    // is empty after cleaning does nothing.
    virtual void useCity(const QString& city, const EarningsCityQuestion& question) = 0;
};

} // namespace Pellora
