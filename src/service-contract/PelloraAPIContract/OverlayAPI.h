/*
 * Lets callers use the overlay operations without knowing who carries them out. Control runs one
 * way: a body-only call adds default headers, the call with headers and body joins the two into an
 * Input, and the pure virtual method taking that Input does the work in the implementing class.
 * The class keeps no state, so the order of calls is up to the caller: an upload needs the token
 * from startOverlay, and a draft is created before it is read back by its id.
 */
#pragma once
// The overlay family of the API interface (APIProtocol derives from it): one
// asynchronous requirement per overlay operation, and a convenience call per operation
// that takes the parts of its input. The uploads have no default headers (the upload
// token is required); the others default to the default accept list.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/OverlayOperations.h"

#include <utility>

namespace PelloraAPIContract {

// An interface whose convenience calls share their names with the virtual methods. In C++ an
// override in a derived class hides all base overloads of that name, so the convenience calls are
// reached through an OverlayAPI reference or a using-declaration in the derived class. Each new
// pure virtual method must be overridden by every concrete implementation, or that class becomes
// abstract and no longer builds where it is created.
class OverlayAPI {
public:
    // Lets an implementation be deleted through an OverlayAPI pointer, which would otherwise be
    // undefined behaviour.
    virtual ~OverlayAPI() = default;

    // MARK: Requirements

    virtual runtime::Task<Operations::StartOverlay::Output> startOverlay(Operations::StartOverlay::Input input) = 0;
    // The token in the input's headers comes from the answer of startOverlay, so that call has to
    // succeed first.
    virtual runtime::Task<Operations::UploadOverlayFile::Output> uploadOverlayFile(Operations::UploadOverlayFile::Input input) = 0;
    // Takes the same token as the file upload and has the same Output type, so one handler can
    // serve both answers.
    virtual runtime::Task<Operations::UploadOverlayPreview::Output> uploadOverlayPreview(Operations::UploadOverlayPreview::Input input) = 0;
    virtual runtime::Task<Operations::ListOverlays::Output> listOverlays(Operations::ListOverlays::Input input) = 0;
    virtual runtime::Task<Operations::RenameOverlay::Output> renameOverlay(Operations::RenameOverlay::Input input) = 0;
    virtual runtime::Task<Operations::DeleteOverlays::Output> deleteOverlays(Operations::DeleteOverlays::Input input) = 0;
    // The answer is a map from id to link and may lack some of the ids asked for, so look each one
    // up and allow for a miss.
    virtual runtime::Task<Operations::GetOverlayLinks::Output> getOverlayLinks(Operations::GetOverlayLinks::Input input) = 0;
    virtual runtime::Task<Operations::SearchOverlays::Output> searchOverlays(Operations::SearchOverlays::Input input) = 0;
    // The key of a model in this answer is what createOverlayDraft and the runs of
    // createOverlayDraftBatch expect as their model.
    virtual runtime::Task<Operations::GetOverlayModels::Output> getOverlayModels(Operations::GetOverlayModels::Input input) = 0;
    virtual runtime::Task<Operations::CreateOverlayDraft::Output> createOverlayDraft(Operations::CreateOverlayDraft::Input input) = 0;
    // Reads one draft's present state. OverlayDraft::isFinal() tells whether to ask again: waiting
    // and generating are not final, ready and failed are.
    virtual runtime::Task<Operations::GetOverlayDraft::Output> getOverlayDraft(Operations::GetOverlayDraft::Input input) = 0;
    virtual runtime::Task<Operations::ListOverlayDrafts::Output> listOverlayDrafts(Operations::ListOverlayDrafts::Input input) = 0;
    // One batch can span several models. For example, a run with two ids and a run with one id ask
    // for three drafts, whose ids are those three.
    virtual runtime::Task<Operations::CreateOverlayDraftBatch::Output> createOverlayDraftBatch(Operations::CreateOverlayDraftBatch::Input input) = 0;
    // OverlayDraftBatch::isFinished() sums up the answer: drafts that are ready and failed make it
    // true, while ready and generating make it false.
    virtual runtime::Task<Operations::GetOverlayDraftBatch::Output> getOverlayDraftBatch(Operations::GetOverlayDraftBatch::Input input) = 0;

    // MARK: Convenience calls

    runtime::Task<Operations::StartOverlay::Output> startOverlay(Operations::StartOverlay::Input::Headers headers, Operations::StartOverlay::Input::Body body)
    {
        // Naming the Input type selects the virtual overload, so this reaches the implementation
        // and does not call itself. The parts are held by value and moved, and the
        // implementation's own task is returned with no extra task around it.
        return startOverlay(Operations::StartOverlay::Input{std::move(headers), std::move(body)});
    }
    // Headers{} supplies the default accept list; the call then passes through the overload above
    // to the virtual method.
    runtime::Task<Operations::StartOverlay::Output> startOverlay(Operations::StartOverlay::Input::Body body) { return startOverlay(Operations::StartOverlay::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::UploadOverlayFile::Output> uploadOverlayFile(Operations::UploadOverlayFile::Input::Headers headers, Operations::UploadOverlayFile::Input::Body body)
    {
        return uploadOverlayFile(Operations::UploadOverlayFile::Input{std::move(headers), std::move(body)});
    }
    // The body type is borrowed from the UploadClipPoster operation, so a change to that
    // operation's body changes this signature too.
    runtime::Task<Operations::UploadOverlayPreview::Output> uploadOverlayPreview(Operations::UploadOverlayPreview::Input::Headers headers, Operations::UploadOverlayPreview::Input::Body body)
    {
        return uploadOverlayPreview(Operations::UploadOverlayPreview::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ListOverlays::Output> listOverlays(Operations::ListOverlays::Input::Headers headers, Operations::ListOverlays::Input::Body body)
    {
        return listOverlays(Operations::ListOverlays::Input{std::move(headers), std::move(body)});
    }
    // The request schema is Empty, but the body has no default argument and must still be passed.
    runtime::Task<Operations::ListOverlays::Output> listOverlays(Operations::ListOverlays::Input::Body body) { return listOverlays(Operations::ListOverlays::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::RenameOverlay::Output> renameOverlay(Operations::RenameOverlay::Input::Headers headers, Operations::RenameOverlay::Input::Body body)
    {
        return renameOverlay(Operations::RenameOverlay::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::RenameOverlay::Output> renameOverlay(Operations::RenameOverlay::Input::Body body) { return renameOverlay(Operations::RenameOverlay::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::DeleteOverlays::Output> deleteOverlays(Operations::DeleteOverlays::Input::Headers headers, Operations::DeleteOverlays::Input::Body body)
    {
        return deleteOverlays(Operations::DeleteOverlays::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::DeleteOverlays::Output> deleteOverlays(Operations::DeleteOverlays::Input::Body body) { return deleteOverlays(Operations::DeleteOverlays::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::GetOverlayLinks::Output> getOverlayLinks(Operations::GetOverlayLinks::Input::Headers headers, Operations::GetOverlayLinks::Input::Body body)
    {
        return getOverlayLinks(Operations::GetOverlayLinks::Input{std::move(headers), std::move(body)});
    }
    // The purpose field of the request starts as preview, so a caller who wants links to the full
    // files has to set it to file.
    runtime::Task<Operations::GetOverlayLinks::Output> getOverlayLinks(Operations::GetOverlayLinks::Input::Body body) { return getOverlayLinks(Operations::GetOverlayLinks::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SearchOverlays::Output> searchOverlays(Operations::SearchOverlays::Input::Headers headers, Operations::SearchOverlays::Input::Body body)
    {
        return searchOverlays(Operations::SearchOverlays::Input{std::move(headers), std::move(body)});
    }
    // The mode field starts as meaning; a search by words has to set it.
    runtime::Task<Operations::SearchOverlays::Output> searchOverlays(Operations::SearchOverlays::Input::Body body) { return searchOverlays(Operations::SearchOverlays::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::GetOverlayModels::Output> getOverlayModels(Operations::GetOverlayModels::Input::Headers headers, Operations::GetOverlayModels::Input::Body body)
    {
        return getOverlayModels(Operations::GetOverlayModels::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::GetOverlayModels::Output> getOverlayModels(Operations::GetOverlayModels::Input::Body body) { return getOverlayModels(Operations::GetOverlayModels::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::CreateOverlayDraft::Output> createOverlayDraft(Operations::CreateOverlayDraft::Input::Headers headers, Operations::CreateOverlayDraft::Input::Body body)
    {
        return createOverlayDraft(Operations::CreateOverlayDraft::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::CreateOverlayDraft::Output> createOverlayDraft(Operations::CreateOverlayDraft::Input::Body body) { return createOverlayDraft(Operations::CreateOverlayDraft::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::GetOverlayDraft::Output> getOverlayDraft(Operations::GetOverlayDraft::Input::Headers headers, Operations::GetOverlayDraft::Input::Body body)
    {
        return getOverlayDraft(Operations::GetOverlayDraft::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::GetOverlayDraft::Output> getOverlayDraft(Operations::GetOverlayDraft::Input::Body body) { return getOverlayDraft(Operations::GetOverlayDraft::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::ListOverlayDrafts::Output> listOverlayDrafts(Operations::ListOverlayDrafts::Input::Headers headers, Operations::ListOverlayDrafts::Input::Body body)
    {
        return listOverlayDrafts(Operations::ListOverlayDrafts::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ListOverlayDrafts::Output> listOverlayDrafts(Operations::ListOverlayDrafts::Input::Body body) { return listOverlayDrafts(Operations::ListOverlayDrafts::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::CreateOverlayDraftBatch::Output> createOverlayDraftBatch(Operations::CreateOverlayDraftBatch::Input::Headers headers, Operations::CreateOverlayDraftBatch::Input::Body body)
    {
        return createOverlayDraftBatch(Operations::CreateOverlayDraftBatch::Input{std::move(headers), std::move(body)});
    }
    // The body is taken by value: passing an lvalue leaves the caller's copy intact, while
    // std::move gives it up. A caller that may need to send the batch again under the same ids
    // should keep a copy.
    runtime::Task<Operations::CreateOverlayDraftBatch::Output> createOverlayDraftBatch(Operations::CreateOverlayDraftBatch::Input::Body body) { return createOverlayDraftBatch(Operations::CreateOverlayDraftBatch::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::GetOverlayDraftBatch::Output> getOverlayDraftBatch(Operations::GetOverlayDraftBatch::Input::Headers headers, Operations::GetOverlayDraftBatch::Input::Body body)
    {
        return getOverlayDraftBatch(Operations::GetOverlayDraftBatch::Input{std::move(headers), std::move(body)});
    }
    // The body carries only the batch id, which the client chose itself, so this works even when
    // the answer to the creation was lost.
    runtime::Task<Operations::GetOverlayDraftBatch::Output> getOverlayDraftBatch(Operations::GetOverlayDraftBatch::Input::Body body) { return getOverlayDraftBatch(Operations::GetOverlayDraftBatch::Input::Headers{}, std::move(body)); }
};

} // namespace PelloraAPIContract
