/*
 * Keeps the contract's operations in one constant table and answers three questions from it: what
 * all the operations are, which row belongs to an id, and whether a row lists a given HTTP status.
 * A row gives, in order, the id, method, path, a description of the request body, the statuses and
 * the family; the values are matched to the descriptor's fields by position, so their order
 * matters. The id is the key, since a path can serve two operations: "/v1/footage/file" appears
 * under both GET and HEAD. The groups in OperationGroups refer to rows by these same ids.
 */
#include "service-contract/PelloraAPIContract/OperationList.h"

#include <algorithm>

namespace PelloraAPIContract {

namespace {

using F = OperationFamily;

// Unused status slots are 0.
constexpr OperationDescriptor operations[] = {
    {"getHealth", "GET", "/v1/health", "none", {200}, F::sessionAndAccount},
    {"getBootstrap", "GET", "/v1/bootstrap", "none", {200}, F::sessionAndAccount},
    {"signInWithApple", "POST", "/v1/auth/apple", "JSON SignInWithApple", {200, 429}, F::sessionAndAccount},
    {"signInWithAppleTicket", "POST", "/v1/auth/apple/mac/redeem", "JSON AppleTicket", {200, 429}, F::sessionAndAccount},
    {"uploadClipPart", "PUT", "/v1/footage/part", "application/octet-stream; header X-Upload-Token, X-Part-Number", {200, 403}, F::footage},
    {"uploadClipPoster", "PUT", "/v1/footage/poster", "image/jpeg; header X-Upload-Token", {200, 403}, F::footage},
    {"uploadClipAudio", "PUT", "/v1/footage/audio", "audio/mp4; header X-Upload-Token", {200, 403}, F::footage},
    {"getClipFile", "GET", "/v1/footage/file", "none; query t", {200, 206, 403}, F::footage},
    {"headClipFile", "HEAD", "/v1/footage/file", "none; query t", {200, 403}, F::footage},
    {"uploadOverlayFile", "PUT", "/v1/overlays/file", "image/png or image/jpeg; header X-Upload-Token", {204, 403}, F::overlays},
    {"uploadOverlayPreview", "PUT", "/v1/overlays/preview", "image/jpeg; header X-Upload-Token", {204, 403}, F::overlays},
    {"uploadReferenceAudio", "PUT", "/v1/references/audio", "audio/mp4; header X-Upload-Token", {204, 403}, F::references},
    {"uploadReferenceStrip", "PUT", "/v1/references/strip", "application/octet-stream; header X-Upload-Token", {204, 403}, F::references},
    {"uploadReferencePoster", "PUT", "/v1/references/poster", "image/jpeg; header X-Upload-Token", {204, 403}, F::references},
    {"uploadReferenceFrames", "PUT", "/v1/references/frames", "multipart/form-data; header X-Upload-Token", {204, 403}, F::references},
    {"uploadClipFrames", "PUT", "/v1/footage/frames", "multipart/form-data; query clip", {200, 403, 409, 429}, F::footage},
    {"submitSupportMessage", "POST", "/v1/support/messages", "JSON SupportMessage", {202, 409, 429}, F::accountAndSupport},
    {"sendBetaFeedback", "POST", "/v1/feedback", "JSON Feedback", {202, 409, 413, 429}, F::accountAndSupport},
    {"signOut", "POST", "/v1/auth/sign-out", "JSON Empty", {204}, F::sessionAndAccount},
    {"impersonate", "POST", "/v1/auth/impersonate", "JSON Impersonate", {200, 400, 403, 404, 429}, F::sessionAndAccount},
    {"setPushDevice", "PUT", "/v1/push-device", "JSON PushDevice", {204}, F::sessionAndAccount},
    {"getAccount", "POST", "/v1/account", "JSON Empty", {200}, F::accountAndSupport},
    {"readAccountTraits", "POST", "/v1/account/traits", "JSON Empty", {200}, F::accountAndSupport},
    {"saveOnboarding", "POST", "/v1/account/onboarding", "JSON Onboarding", {200}, F::accountAndSupport},
    {"referAccount", "POST", "/v1/account/referral", "JSON Referral", {204, 404, 429}, F::affiliate},
    {"claimReferralClick", "POST", "/v1/account/referral/claim-click", "JSON ReferralClickClaim", {200, 429}, F::affiliate},
    {"getAffiliateSummary", "POST", "/v1/account/affiliate", "JSON AffiliateSummaryRequest", {200}, F::affiliate},
    {"createAffiliateCode", "POST", "/v1/account/affiliate/code", "JSON AffiliateCodeRequest", {200, 400, 409, 429}, F::affiliate},
    {"listAffiliateEarnings", "POST", "/v1/account/affiliate/earnings", "JSON AffiliateEarningsRequest", {200}, F::affiliate},
    {"listAffiliatePayouts", "POST", "/v1/account/affiliate/payouts", "JSON AffiliatePayoutsRequest", {200}, F::affiliate},
    {"linkAffiliateBank", "POST", "/v1/account/affiliate/bank-link", "JSON Empty", {200, 409, 429}, F::affiliate},
    {"recordAffiliateScriptUse", "POST", "/v1/account/affiliate/scripts/use", "JSON AffiliateScriptUseRequest", {200, 429}, F::affiliate},
    {"listTags", "POST", "/v1/tags/list", "JSON Empty", {200, 403}, F::syncAndTags},
    {"createTag", "POST", "/v1/tags/create", "JSON CreateTag", {200, 403, 409}, F::syncAndTags},
    {"deleteTag", "POST", "/v1/tags/delete", "JSON IdRequest", {204, 403}, F::syncAndTags},
    {"sync", "POST", "/v1/sync", "JSON SyncRequest", {200, 403, 409, 429}, F::syncAndTags},
    {"startClip", "POST", "/v1/footage/start", "JSON StartClip", {200, 403, 409, 429}, F::footage},
    {"completeClip", "POST", "/v1/footage/complete", "JSON CompleteClip", {200, 403}, F::footage},
    {"getFootagePage", "POST", "/v1/footage/page", "JSON FootagePageRequest", {200, 403}, F::footage},
    {"updateClip", "POST", "/v1/footage/update", "JSON UpdateClip", {200, 403}, F::footage},
    {"tagClip", "POST", "/v1/footage/tag", "JSON TagClip", {200, 403}, F::footage},
    {"getClipLinks", "POST", "/v1/footage/links", "JSON ClipLinksRequest", {200, 403}, F::footage},
    {"getClipWords", "POST", "/v1/footage/words", "JSON ClipWordsRequest", {200, 403}, F::footage},
    {"deleteClips", "POST", "/v1/footage/delete", "JSON ClipIds", {200, 403}, F::footage},
    {"setCaptionLook", "POST", "/v1/account/look", "JSON SetCaptionLook", {200}, F::accountAndSupport},
    {"setVisualSearch", "POST", "/v1/account/visual-search", "JSON SetVisualSearch", {200}, F::accountAndSupport},
    {"createEdits", "POST", "/v1/edits/create", "JSON CreateEdits", {200, 409, 429}, F::editJobs},
    {"listEdits", "POST", "/v1/edits/list", "JSON ListEdits", {200, 403}, F::editJobs},
    {"getEdit", "POST", "/v1/edits/get", "JSON EditId", {200, 403}, F::editJobs},
    {"renameEdit", "POST", "/v1/edits/rename", "JSON RenameEdit", {200, 403}, F::editJobs},
    {"saveEdit", "POST", "/v1/edits/save", "JSON SaveEdit", {200, 403, 409}, F::editJobs},
    {"duplicateEdit", "POST", "/v1/edits/duplicate", "JSON DuplicateEdit", {200, 403, 409}, F::editJobs},
    {"redoEdit", "POST", "/v1/edits/redo", "JSON RedoEdit", {200, 409, 429}, F::editJobs},
    {"deleteEdits", "POST", "/v1/edits/delete", "JSON DeleteEdits", {200, 403}, F::editJobs},
    {"searchFootage", "POST", "/v1/search", "JSON SearchRequest", {200, 403, 429}, F::footage},
    {"startOverlay", "POST", "/v1/overlays/start", "JSON StartOverlay", {200, 409, 429}, F::overlays},
    {"listOverlays", "POST", "/v1/overlays/list", "JSON Empty", {200, 403}, F::overlays},
    {"renameOverlay", "POST", "/v1/overlays/update", "JSON RenameOverlay", {200, 403}, F::overlays},
    {"deleteOverlays", "POST", "/v1/overlays/delete", "JSON OverlayIds", {200, 403}, F::overlays},
    {"getOverlayLinks", "POST", "/v1/overlays/links", "JSON OverlayLinksRequest", {200, 403}, F::overlays},
    {"searchOverlays", "POST", "/v1/overlays/search", "JSON SearchOverlays", {200, 403, 429}, F::overlays},
    {"getOverlayModels", "POST", "/v1/overlays/models", "JSON Empty", {200, 403}, F::overlays},
    {"createOverlayDraft", "POST", "/v1/overlays/drafts/create", "JSON CreateOverlayDraft", {200, 409, 429}, F::overlays},
    {"getOverlayDraft", "POST", "/v1/overlays/drafts/get", "JSON OverlayDraftId", {200, 403}, F::overlays},
    {"listOverlayDrafts", "POST", "/v1/overlays/drafts/list", "JSON Empty", {200, 403}, F::overlays},
    {"createOverlayDraftBatch", "POST", "/v1/overlays/drafts/batches/create", "JSON CreateOverlayDraftBatch", {200, 409, 429}, F::overlays},
    {"getOverlayDraftBatch", "POST", "/v1/overlays/drafts/batches/get", "JSON OverlayDraftBatchId", {200, 403}, F::overlays},
    {"startReference", "POST", "/v1/references/start", "JSON StartReference", {200, 409, 429}, F::references},
    {"completeReference", "POST", "/v1/references/complete", "JSON ReferenceId", {200, 403, 409}, F::references},
    {"listReferences", "POST", "/v1/references/list", "JSON ReferencePageRequest", {200, 403}, F::references},
    {"getReference", "POST", "/v1/references/get", "JSON ReferenceId", {200, 403}, F::references},
    {"renameReference", "POST", "/v1/references/rename", "JSON RenameReference", {200, 403}, F::references},
    {"deleteReferences", "POST", "/v1/references/delete", "JSON ReferenceIds", {200, 403}, F::references},
    {"getScriptsContext", "POST", "/v1/scripts/context", "JSON ScriptsContextRequest", {200, 403}, F::scriptContext},
    {"saveScriptProduct", "POST", "/v1/scripts/product", "JSON SaveScriptProduct", {200, 400, 403, 409}, F::scriptContext},
    {"saveCreatorProfile", "POST", "/v1/scripts/profile", "JSON SaveCreatorProfile", {200, 403}, F::scriptContext},
    {"fillScriptProduct", "POST", "/v1/scripts/fill", "JSON FillScriptProduct", {200, 400, 403, 429}, F::scriptContext},
    {"writeScripts", "POST", "/v1/scripts/write", "JSON WriteScripts", {200, 400, 409, 429}, F::scriptWriting},
    {"rewriteScript", "POST", "/v1/scripts/rewrite", "JSON RewriteScript", {200, 400, 409, 429}, F::scriptWriting},
    {"remixScript", "POST", "/v1/scripts/remix", "JSON RemixScript", {200, 400, 409, 429}, F::scriptWriting},
    {"editScript", "POST", "/v1/scripts/edit", "JSON EditScript", {200, 400, 403, 409}, F::scriptWriting},
    {"useScript", "POST", "/v1/scripts/use", "JSON UseScript", {200, 403, 409}, F::scriptWriting},
    {"getScriptSet", "POST", "/v1/scripts/sets/get", "JSON ScriptSetId", {200, 403}, F::scriptWriting},
    {"listScriptSets", "POST", "/v1/scripts/sets/list", "JSON ListScriptSets", {200, 403}, F::scriptWriting},
    {"getCaptionEmphasis", "POST", "/v1/captions/emphasis", "JSON EmphasisRequest", {200, 409, 429}, F::editJobs},
    {"deleteAccount", "POST", "/v1/account/delete", "JSON DeleteAccount", {204, 409, 429}, F::sessionAndAccount},
};

} // namespace

// Tells whether this row lists exactly the given status; it does not judge success or failure.
// "uploadOverlayFile" lists 204 and 403, so 204 gives true and 200 gives false, though both are
// success codes in HTTP; 403 gives true although it is a refusal. No row lists 401 or a 5xx
// status, so for those the answer is false for every operation in the table, and a caller that
// wants to handle them must do so apart from this check.
bool OperationDescriptor::documents(int status) const
{
    // Zero has to be ruled out before the search, because the search also runs over the unused
    // slots. "getHealth" lists only 200, and without the guard a status of 0, as a caller might
    // hold when no response arrived, would match its padding and count as documented. Any other
    // value cannot match an unused slot, so the padding needs no further care, and the order of
    // the statuses in a row has no effect.
    return status != 0 && std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

// Gives a read-only view of the table itself, in row order, without copying it. The table is a
// compile-time constant, so the view can be taken even while other static objects are still being
// initialised, stays valid for the whole run and can be read from several threads without a lock.
// OperationGroups::all() walks it to collect the ids.
std::span<const OperationDescriptor> operationList()
{
    // The span takes its length from the array type, so an added or removed row needs no count
    // changed here.
    return operations;
}

// Finds a row by its id, compared whole and with case: "getClipFile" is found, "getclipfile" and
// "getClip" are not. The pointer leads into the constant table, so the caller must not delete it,
// may keep it for the whole run, and gets the same address for the same id each time. The text
// behind the argument is needed only during the call. Ids held as QString, as in OperationGroups,
// have to be turned into char text before they can be looked up here.
const OperationDescriptor* operationDescriptor(std::string_view id)
{
    // Iterating by reference is essential, since the address of the loop variable is returned;
    // with a copy it would dangle as soon as the function ended. Rows are tried from the top and
    // the first match wins: "uploadClipPart" is found at the fifth row, and "deleteAccount", the
    // last one, costs a walk over the whole table. Ids must therefore stay unique, as a second row
    // with the same id could never be reached from here.
    for (const auto& operation : operations)
        if (operation.id == id)
            return &operation;
    // An unknown id is an ordinary result, not an error, so callers must test for null before
    // using the row. An empty id ends here too, as does a path such as "/v1/health", because only
    // ids are compared.
    return nullptr;
}

} // namespace PelloraAPIContract
