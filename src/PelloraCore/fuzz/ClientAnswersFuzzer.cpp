// Feeds arbitrary bytes to the live clients' readers of service answers: the first byte
// picks the answer (an overlay draft, a draft batch, a creator profile, an edit), the
// rest is its body. The contract either fails to read it or reads it; what reads, the
// client either converts or refuses as an invalid answer. Anything else (a crash, a
// sanitizer report, another exception) is a finding.

#include "AnswerReading.h" // beside this file
#include "PelloraCore/LiveEditsAPI.h"
#include "PelloraCore/LiveOverlayDrafts.h"
#include "PelloraCore/ScriptProfileSaving.h"

#include <cstddef>
#include <cstdint>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using PelloraCore::fuzzing::readAndUse;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 4) {
    case 0:
        readAndUse<Schemas::OverlayDraft>(body, [](const auto& draft) { (void)PelloraCore::LiveOverlayDrafts::converted(draft); });
        break;
    case 1:
        readAndUse<Schemas::OverlayDraftBatch>(body, [](const auto& batch) { (void)PelloraCore::LiveOverlayDrafts::converted(batch); });
        break;
    case 2:
        // The stored profile as the about-you screen reads it back.
        readAndUse<Schemas::CreatorProfile>(body, [](const auto& profile) {
            (void)SchemaCoding::decodeBody<PelloraCore::CreatorProfile>(SchemaCoding::encodeBody(profile));
        });
        break;
    default:
        readAndUse<Schemas::Edit>(body, [](const auto& edit) { (void)PelloraCore::LiveEditsAPI::edit(edit); });
        break;
    }
    return 0;
}
