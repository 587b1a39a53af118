// Feeds arbitrary bytes to the live clients' readers of service answers: the first byte
// picks the answer (an overlay draft, a draft batch, a creator profile, an edit, an
// affiliate summary, an earnings or payouts page, search hits, overlays, image models,
// an account, a claimed referral, overlay links), the rest is its body. The contract
// either fails to read it or reads it; what reads is held to the answer lists' bounds as
// every call's answer is, then the client either converts and holds it to its text
// limits or refuses it as an invalid answer. Anything else (a crash, a sanitizer report,
// another exception) is a finding.

#include "AnswerReading.h" // beside this file
#include "PelloraCore/account/ScriptProfileSaving.h"
#include "PelloraCore/answers/AnswerTexts.h"
#include "PelloraCore/edits/LiveEditsAPI.h"
#include "PelloraCore/footage/LiveOverlayDrafts.h"
#include "RUZadedaDUR/pipeline/AnswerListLimits.h"
#include "service-contract/PelloraAPIContract/AffiliateSchemas.h"
#include "service-contract/SchemaCoding/SchemaTexts.h"

#include <cstddef>
#include <cstdint>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using PelloraCore::AnswerTextTable;
using PelloraCore::fuzzing::readAndUse;
namespace AnswerTexts = PelloraCore::AnswerTexts;

// The answer's lists held to their bounds (a copy of it cut where they cut), as the
// client's configuration holds every answer of `operation`.
template <typename T>
void checkLists(T answer, const char* operation)
{
    RUZadedaDUR::AnswerListLimits::check(QString::fromLatin1(operation), apiclient::AnswerLists{[&answer](const auto& visit) {
                                             SchemaCoding::forEachList(answer, [&](const SchemaCoding::ListPlace& list) {
                                                 return visit(list.path, list.count, list.isMembers);
                                             });
                                         }});
}

// The answer held to its lists' bounds and `table`'s limits, as its client holds it.
template <typename T>
void readWithinLimits(const QByteArray& body, const char* operation, AnswerTextTable table)
{
    readAndUse<T>(body, [operation, table](const T& answer) {
        checkLists(answer, operation);
        PelloraCore::checkAnswerTexts(answer, "fuzzed", table);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 13) {
    case 0:
        readAndUse<Schemas::OverlayDraft>(body, [](const auto& draft) {
            checkLists(draft, "getOverlayDraft");
            PelloraCore::checkAnswerTexts(draft, "fuzzed", AnswerTexts::overlays());
            (void)PelloraCore::LiveOverlayDrafts::converted(draft);
        });
        break;
    case 1:
        readAndUse<Schemas::OverlayDraftBatch>(body, [](const auto& batch) {
            checkLists(batch, "getOverlayDraftBatch");
            PelloraCore::checkAnswerTexts(batch, "fuzzed", AnswerTexts::overlays());
            (void)PelloraCore::LiveOverlayDrafts::converted(batch);
        });
        break;
    case 2:
        // The stored profile as the about-you screen reads it back.
        readAndUse<Schemas::CreatorProfile>(body, [](const auto& profile) {
            (void)SchemaCoding::decodeBody<PelloraCore::CreatorProfile>(SchemaCoding::encodeBody(profile));
        });
        break;
    case 3:
        readAndUse<Schemas::Edit>(body, [](const auto& edit) {
            checkLists(edit, "getEdit");
            (void)PelloraCore::LiveEditsAPI::edit(edit);
        });
        break;
    case 4: readWithinLimits<Schemas::AffiliateSummary>(body, "getAffiliateSummary", AnswerTexts::affiliate()); break;
    case 5: readWithinLimits<Schemas::AffiliateEarningsPage>(body, "listAffiliateEarnings", AnswerTexts::affiliate()); break;
    case 6: readWithinLimits<Schemas::AffiliatePayoutsPage>(body, "listAffiliatePayouts", AnswerTexts::affiliate()); break;
    case 7: readWithinLimits<Schemas::SearchResults>(body, "searchFootage", AnswerTexts::search()); break;
    case 8: readWithinLimits<Schemas::Overlays>(body, "listOverlays", AnswerTexts::overlays()); break;
    case 9: readWithinLimits<Schemas::OverlayModels>(body, "getOverlayModels", AnswerTexts::overlays()); break;
    case 10: readWithinLimits<Schemas::Account>(body, "getAccount", AnswerTexts::account()); break;
    case 11: readWithinLimits<Schemas::ReferralClickClaimResult>(body, "claimReferralClick", AnswerTexts::account()); break;
    default: readWithinLimits<Schemas::OverlayLinks>(body, "getOverlayLinks", AnswerTexts::overlays()); break;
    }
    return 0;
}
