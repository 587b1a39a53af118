#pragma once
// EarningsPromoCity: the creator's city for promo scripts, kept on this computer under
// the defaults key "earnings.promoCity" (a plain string; no key, no city). The key is
// read once, when the subject is first used, and cleaned (EarningsScripts::cleanCity);
// from then on the subject is the truth for the process and every change goes through
// setCity, which writes the key and publishes. Every screen of one earnings stack shares
// one store; two stacks share the city through the defaults.
//
//   auto city = std::make_shared<EarningsPromoCity>(defaults);
//   bind(city->subject().publisher(), [this](const std::optional<QString>& c) { draw(c); });
//   city->setCity(EarningsScripts::cleanCity(typed));
//
// Main thread only. A write the defaults cannot keep is logged; the value stays published.

#include "platform/defaults/Defaults.h"
#include "platform/runtime/Subject.h"

#include <QString>

#include <memory>
#include <optional>

namespace Pellora {

class EarningsPromoCity {
public:
    static inline const QString key = QStringLiteral("earnings.promoCity");

    explicit EarningsPromoCity(std::shared_ptr<defaults::Store> defaults);

    // The cleaned city or none; made on first use and kept.
    const runtime::CurrentValueSubject<std::optional<QString>>& subject();
    // The subject's current value.
    std::optional<QString> city() { return subject().value(); }
    // Writes the value as given (none removes the key), then publishes it. Callers clean
    // typed text first.
    void setCity(const std::optional<QString>& city);

    const std::shared_ptr<defaults::Store> defaults;

private:
    std::optional<runtime::CurrentValueSubject<std::optional<QString>>> subject_;
};

} // namespace Pellora
