// Feeds arbitrary bytes to the live clients' readers of service answers: the first byte
// picks the answer (an overlay draft, a draft batch, a creator profile, an
// edit), the rest is its
// body. The contract either fails to read it or reads it; what reads, the client either
// converts or refuses as an invalid answer. Anything else (a crash, a sanitizer report,
// another exception) is a finding.

#include "PelloraCore/LiveEditsAPI.h"
#include "PelloraCore/LiveOverlayDrafts.h"
#include "PelloraCore/ScriptProfileSaving.h"
#include "RUZadedaDUR/APIFailure.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;

template <typename T, typename Convert>
void readAndConvert(const QByteArray& body, Convert convert)
{
    T value;
    try {
        value = SchemaCoding::decodeBody<T>(body);
    } catch (const json::DecodingError&) {
        return;
    }
    try {
        convert(value);
    } catch (const RUZadedaDUR::APIFailure& failure) {
        if (failure.kind() != RUZadedaDUR::APIFailure::Kind::invalidResponse) {
            std::fprintf(stderr, "a refused answer is not an invalid answer\n");
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 4) {
    case 0:
        readAndConvert<Schemas::OverlayDraft>(body, [](const auto& draft) { (void)PelloraCore::LiveOverlayDrafts::converted(draft); });
        break;
    case 1:
        readAndConvert<Schemas::OverlayDraftBatch>(body, [](const auto& batch) { (void)PelloraCore::LiveOverlayDrafts::converted(batch); });
        break;
    case 3:
        readAndConvert<Schemas::Edit>(body, [](const auto& edit) { (void)PelloraCore::LiveEditsAPI::edit(edit); });
        break;
    default: // 2
        // The stored profile as the about-you screen reads it back.
        readAndConvert<Schemas::CreatorProfile>(body, [](const auto& profile) {
            (void)SchemaCoding::decodeBody<PelloraCore::CreatorProfile>(SchemaCoding::encodeBody(profile));
        });
        break;
    }
    return 0;
}
