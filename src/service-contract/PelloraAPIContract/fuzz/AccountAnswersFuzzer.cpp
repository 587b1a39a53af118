// Feeds arbitrary bytes to the readers of the account, support and affiliate bodies. A
// body either fails with a decoding error, or reads; what reads must write, read back
// equal, and write the same bytes again. Anything else (a crash, a sanitizer report,
// another exception) is a finding. The first byte picks the schema.

#include "service-contract/PelloraAPIContract/AccountSchemas.h"
#include "service-contract/PelloraAPIContract/AffiliateSchemas.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;

template <typename T>
void roundTrip(const QByteArray& body)
{
    T value;
    try {
        value = SchemaCoding::decodeBody<T>(body);
    } catch (const json::DecodingError&) {
        return;
    }
    QByteArray written;
    try {
        written = SchemaCoding::encodeBody(value);
    } catch (const json::EncodingError&) {
        std::fprintf(stderr, "what was read cannot be written\n");
        std::abort();
    }
    const T again = SchemaCoding::decodeBody<T>(written);
    if (!(again == value) || SchemaCoding::encodeBody(again) != written) {
        std::fprintf(stderr, "writing what was read back changed the body\n");
        std::abort();
    }
    (void)qHash(again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] % 12) {
    case 0: roundTrip<Schemas::Account>(body); break;
    case 1: roundTrip<Schemas::AccountTraits>(body); break;
    case 2: roundTrip<Schemas::Onboarding>(body); break;
    case 3: roundTrip<Schemas::SupportAccepted>(body); break;
    case 4: roundTrip<Schemas::Feedback>(body); break;
    case 5: roundTrip<Schemas::FeedbackAccepted>(body); break;
    case 6: roundTrip<Schemas::AffiliateSummary>(body); break;
    case 7: roundTrip<Schemas::AffiliateEarningsPage>(body); break;
    case 8: roundTrip<Schemas::AffiliatePayoutsPage>(body); break;
    case 9: roundTrip<Schemas::ReferralClickClaimResult>(body); break;
    case 10: roundTrip<Schemas::AffiliateBankLink>(body); break;
    default: roundTrip<Schemas::APIError>(body); break;
    }
    return 0;
}
