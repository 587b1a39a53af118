// The calls of the edit job, caption emphasis, tag and sync operations.

#include "service-contract/PelloraAPIContract/client/Client.h"

namespace PelloraAPIContract {

// These forwarders are members of the same Client as those in Client.cpp and use the
// UniversalClient its constructor made, so edit and sync calls share one transport and middleware
// list with the rest.
runtime::Task<Operations::CreateEdits::Output> Client::createEdits(Operations::CreateEdits::Input input)
{
    // `call` is given the operation explicitly as its template argument, which also has to match
    // the Output in the return type.
    return call<Operations::CreateEdits>(client, std::move(input));
}

runtime::Task<Operations::ListEdits::Output> Client::listEdits(Operations::ListEdits::Input input)
{
    return call<Operations::ListEdits>(client, std::move(input));
}

runtime::Task<Operations::GetEdit::Output> Client::getEdit(Operations::GetEdit::Input input)
{
    return call<Operations::GetEdit>(client, std::move(input));
}

runtime::Task<Operations::RenameEdit::Output> Client::renameEdit(Operations::RenameEdit::Input input)
{
    return call<Operations::RenameEdit>(client, std::move(input));
}

// Two overlapping saves are not queued or merged here. A caller that needs the later one to win
// has to await the first before starting the second.
runtime::Task<Operations::SaveEdit::Output> Client::saveEdit(Operations::SaveEdit::Input input)
{
    return call<Operations::SaveEdit>(client, std::move(input));
}

runtime::Task<Operations::DuplicateEdit::Output> Client::duplicateEdit(Operations::DuplicateEdit::Input input)
{
    return call<Operations::DuplicateEdit>(client, std::move(input));
}

runtime::Task<Operations::RedoEdit::Output> Client::redoEdit(Operations::RedoEdit::Input input)
{
    return call<Operations::RedoEdit>(client, std::move(input));
}

runtime::Task<Operations::DeleteEdits::Output> Client::deleteEdits(Operations::DeleteEdits::Input input)
{
    return call<Operations::DeleteEdits>(client, std::move(input));
}

// One request in, one answer out. Word lists above the batch limit are split beforehand by
// EmphasisBatches::requests.
runtime::Task<Operations::GetCaptionEmphasis::Output> Client::getCaptionEmphasis(Operations::GetCaptionEmphasis::Input input)
{
    return call<Operations::GetCaptionEmphasis>(client, std::move(input));
}

runtime::Task<Operations::ListTags::Output> Client::listTags(Operations::ListTags::Input input)
{
    return call<Operations::ListTags>(client, std::move(input));
}

runtime::Task<Operations::CreateTag::Output> Client::createTag(Operations::CreateTag::Input input)
{
    return call<Operations::CreateTag>(client, std::move(input));
}

runtime::Task<Operations::DeleteTag::Output> Client::deleteTag(Operations::DeleteTag::Input input)
{
    return call<Operations::DeleteTag>(client, std::move(input));
}

// Does not wait for edit or tag calls still running; a caller that wants their effects included
// awaits them first.
runtime::Task<Operations::Sync::Output> Client::sync(Operations::Sync::Input input)
{
    return call<Operations::Sync>(client, std::move(input));
}

} // namespace PelloraAPIContract
