#include "RUZadedaDUR/pipeline/AnswerSizeLimits.h"

namespace RUZadedaDUR {

const AnswerSizeLimits& AnswerSizeLimits::standard()
{
    constexpr std::int64_t MiB = 1024 * 1024;
    static const AnswerSizeLimits limits{
        1 * MiB,
        {
            // A page of the library's feed: 500 rows even at their columns' limits (a
            // project's script of 20,000 characters, 60 KB as UTF-8) come to 30 MB; room
            // beyond that lets a page carrying one oversized row still be read, so that row
            // alone is left out and the library goes on syncing past it.
            {QStringLiteral("sync"), 64 * MiB},
            // An edit with its document (4 MiB, what a save may send), and a page of up to 60
            // edits with theirs.
            {QStringLiteral("getEdit"), 5 * MiB},
            {QStringLiteral("saveEdit"), 5 * MiB},
            {QStringLiteral("duplicateEdit"), 5 * MiB},
            {QStringLiteral("redoEdit"), 5 * MiB},
            {QStringLiteral("listEdits"), 24 * MiB},
            // The words of up to 50 clips, a half-hour take's thousands each.
            {QStringLiteral("getClipWords"), 16 * MiB},
            // Signed links (long queries) of a few thousand clips or overlays; a page of 500
            // clips; the account's whole overlay library.
            {QStringLiteral("getClipLinks"), 8 * MiB},
            {QStringLiteral("getOverlayLinks"), 8 * MiB},
            {QStringLiteral("getFootagePage"), 2 * MiB},
            {QStringLiteral("listOverlays"), 4 * MiB},
            // Frameworks with their lessons, sets of scripts with every lineage, promo scripts.
            {QStringLiteral("getScriptsContext"), 2 * MiB},
            {QStringLiteral("getScriptSet"), 2 * MiB},
            {QStringLiteral("writeScripts"), 2 * MiB},
            {QStringLiteral("getAffiliateSummary"), 2 * MiB},
            {QStringLiteral("createAffiliateCode"), 2 * MiB},
            // A clip's bytes.
            {QStringLiteral("getClipFile"), 2048 * MiB},
        },
    };
    return limits;
}

} // namespace RUZadedaDUR
