#include "RUZadedaDUR/pipeline/AnswerListLimits.h"

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Logger.h"

#include <QHash>

#include <array>

namespace RUZadedaDUR {

namespace {

const runtime::Logger& answerListsLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("answers"));
    return log;
}

// Whether `path` ends with `place` on whole keys; "" names the answer itself only.
bool endsAtPlace(std::string_view path, std::string_view place)
{
    if (place.empty())
        return path.empty();
    if (path.size() < place.size() || path.substr(path.size() - place.size()) != place)
        return false;
    return path.size() == place.size() || path[path.size() - place.size() - 1] == '.';
}

// Whether one of the path's keys is "*": the list sits inside a map or free JSON value.
bool insideMembers(std::string_view path)
{
    while (!path.empty()) {
        const auto dot = path.find('.');
        if (path.substr(0, dot) == "*")
            return true;
        if (dot == std::string_view::npos)
            break;
        path.remove_prefix(dot + 1);
    }
    return false;
}

// The lines of a script, as a deck card lays them out one view each, and what a line
// and a script carry; a set's scripts with every lineage a deck keeps of them.
constexpr AnswerListLimit kScriptParts{"parts", 200};
constexpr AnswerListLimit kScriptFlags{"flags", 10};
constexpr AnswerListLimit kScriptChecks{"checks", 10};
constexpr AnswerListLimit kScriptSources{"sourceIds", 50};
constexpr AnswerListLimit kScriptPicks{"picked", 20};

constexpr std::array scriptPlaces{
    kScriptParts,
    kScriptFlags,
    kScriptChecks,
    kScriptSources,
    kScriptPicks,
    AnswerListLimit{"scripts", 300},
    // A page of saved sets, whose size the service chooses.
    AnswerListLimit{"sets", AnswerListBounds::service},
    // The sets and frameworks the setup lists.
    AnswerListLimit{"frameworks", 100},
    AnswerListLimit{"beats", 50},
    AnswerListLimit{"extras", 50},
    AnswerListLimit{"fields", 100},
    AnswerListLimit{"options", 100},
    AnswerListLimit{"steps", 50},
    AnswerListLimit{"lines", 50},
    AnswerListLimit{"goodFor", 20},
    AnswerListLimit{"needs", 20},
    AnswerListLimit{"proposals", 100},
};

// The overlay library holds every overlay of the account, and a search of it as many;
// drafts and models fill one sheet each.
constexpr std::array overlayPlaces{
    AnswerListLimit{"overlays", AnswerListBounds::service},
    AnswerListLimit{"deleted", 5000},
    AnswerListLimit{"", 5000}, // links by overlay id
    AnswerListLimit{"drafts", 500},
    AnswerListLimit{"models", 50},
};

// A clip of the library, a page of clips, the take search's hits.
constexpr AnswerListLimit kClipTags{"tagIds", 1000};

constexpr std::array footagePlaces{
    AnswerListLimit{"partUrls", 10000}, // an upload's most parts
    AnswerListLimit{"clips", 500},
    kClipTags,
    AnswerListLimit{"frames", 1000},
    AnswerListLimit{"deleted", 5000},
    // The take search's hits, as many as the service finds.
    AnswerListLimit{"results", AnswerListBounds::service},
    AnswerListLimit{"moments", 100},
};

constexpr std::array clipLinkPlaces{
    AnswerListLimit{"", 5000}, // links by clip id
};

constexpr std::array clipWordPlaces{
    AnswerListLimit{"", 50}, // a words request names at most 50 clips
    AnswerListLimit{"*", runtime::longestTakeWords}, // a clip's words
};

// An edit names its clips (the document's 500 at most); pages of the edits list.
constexpr AnswerListLimit kEditClips{"clipIds", 500};
constexpr AnswerListLimit kReferenceParts{"referenceParts", 10};

constexpr std::array editPlaces{
    AnswerListLimit{"edits", 200},
    kEditClips,
    kReferenceParts,
    AnswerListLimit{"referenceOverlays", 200},
    AnswerListLimit{"deleted", 1000},
    AnswerListLimit{"marks", 4000}, // a batch's words
};

// A page of references, whose size the service chooses.
constexpr std::array referencePlaces{
    AnswerListLimit{"references", AnswerListBounds::service},
    AnswerListLimit{"copyableParts", 10},
    AnswerListLimit{"deleted", 1000},
};

// The dashboard's "Latest" group shows the head of the activity ("See all" opens the
// history) and the earnings screen the head of the promo scripts: both are cut to what
// is shown. A page of the history is as long as the service makes it.
constexpr std::array affiliatePlaces{
    AnswerListLimit{"latest", 50, AnswerListLimit::Past::cut},
    AnswerListLimit{"scripts", 50, AnswerListLimit::Past::cut},
    AnswerListLimit{"earnings", AnswerListBounds::service},
    AnswerListLimit{"payouts", AnswerListBounds::service},
};

constexpr std::array accountPlaces{
    AnswerListLimit{"platforms", 10},
};

// A page of the library's feed and its documents, whose size the service chooses, and
// the whole library of tags, with the rows' own lists; the request it answers carries at
// most a few hundred changes.
constexpr std::array syncPlaces{
    AnswerListLimit{"rows", AnswerListBounds::service},
    AnswerListLimit{"accepted", 1000},
    AnswerListLimit{"rejected", 1000},
    AnswerListLimit{"documents", AnswerListBounds::service},
    AnswerListLimit{"domains", 50},
    AnswerListLimit{"tags", AnswerListBounds::service},
    kEditClips,
    kReferenceParts,
    kClipTags,
    kScriptParts,
    kScriptFlags,
    kScriptChecks,
    kScriptSources,
    kScriptPicks,
};

const QHash<QString, AnswerListTable>& tables()
{
    static const QHash<QString, AnswerListTable> byOperation = [] {
        QHash<QString, AnswerListTable> made;
        const auto add = [&made](AnswerListTable table, std::initializer_list<const char*> operations) {
            for (const char* operation : operations)
                made.insert(QString::fromLatin1(operation), table);
        };
        add(scriptPlaces, {"getScriptsContext", "saveScriptProduct", "saveCreatorProfile", "fillScriptProduct",
                           "writeScripts", "rewriteScript", "remixScript", "editScript", "useScript", "getScriptSet",
                           "listScriptSets"});
        add(overlayPlaces, {"startOverlay", "listOverlays", "renameOverlay", "deleteOverlays", "getOverlayLinks",
                            "searchOverlays", "getOverlayModels", "createOverlayDraft", "getOverlayDraft",
                            "listOverlayDrafts", "createOverlayDraftBatch", "getOverlayDraftBatch"});
        add(footagePlaces, {"startClip", "completeClip", "getFootagePage", "updateClip", "tagClip", "deleteClips",
                            "searchFootage", "uploadClipFrames", "uploadClipPart"});
        add(clipLinkPlaces, {"getClipLinks"});
        add(clipWordPlaces, {"getClipWords"});
        add(editPlaces, {"createEdits", "listEdits", "getEdit", "renameEdit", "saveEdit", "duplicateEdit",
                         "redoEdit", "deleteEdits", "getCaptionEmphasis"});
        add(referencePlaces, {"startReference", "completeReference", "listReferences", "getReference",
                              "renameReference", "deleteReferences"});
        add(affiliatePlaces, {"getAffiliateSummary", "createAffiliateCode", "listAffiliateEarnings",
                              "listAffiliatePayouts", "linkAffiliateBank", "recordAffiliateScriptUse",
                              "claimReferralClick"});
        add(accountPlaces, {"getAccount", "readAccountTraits", "saveOnboarding", "setCaptionLook", "setVisualSearch",
                            "signInWithApple", "signInWithAppleTicket", "impersonate"});
        add(syncPlaces, {"sync", "listTags", "createTag"});
        return made;
    }();
    return byOperation;
}

} // namespace

namespace AnswerListLimits {

AnswerListTable table(const QString& operationID)
{
    return tables().value(operationID);
}

AnswerListLimit bound(const QString& operationID, std::string_view place, bool isMembers)
{
    for (const auto& entry : table(operationID))
        if (endsAtPlace(place, entry.place))
            return entry;
    if (isMembers || insideMembers(place))
        return AnswerListLimit{place, AnswerListBounds::members};
    return AnswerListLimit{place, AnswerListBounds::other};
}

void check(const QString& operationID, const apiclient::AnswerLists& lists)
{
    lists.forEach([&](std::string_view place, std::size_t count, bool isMembers) -> std::size_t {
        const AnswerListLimit limit = bound(operationID, place, isMembers);
        if (static_cast<std::int64_t>(count) <= limit.limit)
            return count;
        const QString named = place.empty() ? QStringLiteral("answer")
                                            : QString::fromUtf8(place.data(), qsizetype(place.size()));
        // Only a typed list is cut (AnswerLists): a map, or a list inside one or inside
        // free JSON, past its bound refuses whatever the entry says.
        if (limit.past == AnswerListLimit::Past::cut && !isMembers && !insideMembers(place)) {
            answerListsLog().notice("Cut the service's {} answer: its {} holds {} items, of which the first {} are kept",
                                    runtime::pub(operationID), runtime::pub(named), count, limit.limit);
            return static_cast<std::size_t>(limit.limit);
        }
        answerListsLog().error("Refused the service's {} answer: its {} holds more than {} items",
                               runtime::pub(operationID), runtime::pub(named), limit.limit);
        throw APIFailure::unreadable();
    });
}

} // namespace AnswerListLimits

} // namespace RUZadedaDUR
