/*
 * Holds one optional city in a subject that is made late, from the defaults, and then fed by
 * setCity. With no store the reading and writing are skipped and the subject alone carries the
 * city.
 */
#include "Pellora/earnings/model/EarningsPromoCity.h"

#include "Pellora/earnings/model/EarningsLog.h"
#include "Pellora/earnings/model/EarningsScripts.h"
#include "platform/runtime/ThreadSafety.h"

namespace Pellora {

EarningsPromoCity::EarningsPromoCity(std::shared_ptr<defaults::Store> defaults) : defaults(std::move(defaults)) {}

const runtime::CurrentValueSubject<std::optional<QString>>& EarningsPromoCity::subject()
{
    runtime::assertMainThread("EarningsPromoCity::subject");
    if (!subject_) {
        std::optional<QString> kept;
        // A stored text that cleans to nothing, such as spaces alone, counts as no city.
        if (defaults)
            if (const auto stored = defaults->value<QString>(key))
                kept = EarningsScripts::cleanCity(*stored);
        subject_.emplace(kept);
    }
    return *subject_;
}

void EarningsPromoCity::setCity(const std::optional<QString>& city)
{
    runtime::assertMainThread("EarningsPromoCity::setCity");
    if (defaults) {
        try {
            if (city)
                defaults->set(key, *city);
            else
                defaults->remove(key);
        } catch (const std::exception& error) {
            earningsLog().error("The promo city was not kept: {}", runtime::pub(QString::fromUtf8(error.what())));
        }
    }
    // Outside the try block, so a failed write still reaches the subscribers.
    subject().send(city);
}

} // namespace Pellora
