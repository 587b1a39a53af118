/*
 * Implements the overlay operations, from stored overlays to drafts and draft batches, by
 * forwarding each one to the generic client that the constructor in Client.cpp created. Each
 * method moves its input into `call` and returns the resulting task untouched, so errors and
 * results reach the caller without any translation here.
 */
#include "service-contract/PelloraAPIContract/client/Client.h"

// The overlay calls of the client.

namespace PelloraAPIContract {

runtime::Task<Operations::StartOverlay::Output> Client::startOverlay(Operations::StartOverlay::Input input)
{
    return call<Operations::StartOverlay>(client, std::move(input));
}

// The overlay's file and its preview are sent by two separate operations; success of one says
// nothing about the other, so both tasks have to be awaited.
runtime::Task<Operations::UploadOverlayFile::Output> Client::uploadOverlayFile(Operations::UploadOverlayFile::Input input)
{
    return call<Operations::UploadOverlayFile>(client, std::move(input));
}

runtime::Task<Operations::UploadOverlayPreview::Output> Client::uploadOverlayPreview(Operations::UploadOverlayPreview::Input input)
{
    return call<Operations::UploadOverlayPreview>(client, std::move(input));
}

runtime::Task<Operations::ListOverlays::Output> Client::listOverlays(Operations::ListOverlays::Input input)
{
    return call<Operations::ListOverlays>(client, std::move(input));
}

runtime::Task<Operations::RenameOverlay::Output> Client::renameOverlay(Operations::RenameOverlay::Input input)
{
    return call<Operations::RenameOverlay>(client, std::move(input));
}

// Does not consult or update any local list of overlays. A list fetched earlier stays as it was
// until the caller changes it or calls listOverlays again.
runtime::Task<Operations::DeleteOverlays::Output> Client::deleteOverlays(Operations::DeleteOverlays::Input input)
{
    return call<Operations::DeleteOverlays>(client, std::move(input));
}

runtime::Task<Operations::GetOverlayLinks::Output> Client::getOverlayLinks(Operations::GetOverlayLinks::Input input)
{
    return call<Operations::GetOverlayLinks>(client, std::move(input));
}

runtime::Task<Operations::SearchOverlays::Output> Client::searchOverlays(Operations::SearchOverlays::Input input)
{
    return call<Operations::SearchOverlays>(client, std::move(input));
}

runtime::Task<Operations::GetOverlayModels::Output> Client::getOverlayModels(Operations::GetOverlayModels::Input input)
{
    return call<Operations::GetOverlayModels>(client, std::move(input));
}

// Returns the answer to the creation request alone; it does not go on to call getOverlayDraft.
runtime::Task<Operations::CreateOverlayDraft::Output> Client::createOverlayDraft(Operations::CreateOverlayDraft::Input input)
{
    return call<Operations::CreateOverlayDraft>(client, std::move(input));
}

runtime::Task<Operations::GetOverlayDraft::Output> Client::getOverlayDraft(Operations::GetOverlayDraft::Input input)
{
    return call<Operations::GetOverlayDraft>(client, std::move(input));
}

runtime::Task<Operations::ListOverlayDrafts::Output> Client::listOverlayDrafts(Operations::ListOverlayDrafts::Input input)
{
    return call<Operations::ListOverlayDrafts>(client, std::move(input));
}

runtime::Task<Operations::CreateOverlayDraftBatch::Output> Client::createOverlayDraftBatch(Operations::CreateOverlayDraftBatch::Input input)
{
    return call<Operations::CreateOverlayDraftBatch>(client, std::move(input));
}

// Takes the batch operation's Input, which is not interchangeable with that of getOverlayDraft,
// even though the two bodies differ only in the operation named.
runtime::Task<Operations::GetOverlayDraftBatch::Output> Client::getOverlayDraftBatch(Operations::GetOverlayDraftBatch::Input input)
{
    return call<Operations::GetOverlayDraftBatch>(client, std::move(input));
}

} // namespace PelloraAPIContract
