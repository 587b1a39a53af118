/*
 * Builds the client and implements its account, session and footage operations as thin forwarders.
 * The constructor packs the server address, configuration, transport and middlewares into one
 * shared immutable UniversalClient, and each method here hands that object and its moved input to
 * `call`. The template argument selects the operation, so the method, its Input, its Output and
 * that argument have to name the same one. The methods keep nothing between calls and need no
 * order among themselves. The overlay, reference, edit and sync operations have the same shape in
 * sibling files.
 */
#include "service-contract/PelloraAPIContract/client/Client.h"

namespace PelloraAPIContract {

// The arguments are taken by value and moved on, so a caller passing temporaries pays for no copy
// of the middleware list. Once inside the shared pointer the UniversalClient is reachable only as
// const, so a different server or middleware list means constructing another Client. The transport
// stays shared with whoever else holds the pointer.
Client::Client(QUrl serverURL, apiclient::Configuration configuration, std::shared_ptr<apiclient::ClientTransport> transport,
               std::vector<std::shared_ptr<apiclient::ClientMiddleware>> middlewares)
    : client(std::make_shared<const apiclient::UniversalClient>(apiclient::UniversalClient{
          std::move(serverURL), std::move(configuration), std::move(transport), std::move(middlewares)}))
{
}

// An ordinary function rather than a coroutine, as are the other forwarders here: it runs `call`
// at once and returns the task it gets. An exception thrown by `call` before it has a task to
// return would therefore leave this function directly, not through the task.
runtime::Task<Operations::GetHealth::Output> Client::getHealth(Operations::GetHealth::Input input)
{
    // The parameter ends with this function, while the returned task outlives it, so the input is
    // moved into `call` and is not to be read afterwards.
    return call<Operations::GetHealth>(client, std::move(input));
}

runtime::Task<Operations::GetBootstrap::Output> Client::getBootstrap(Operations::GetBootstrap::Input input)
{
    return call<Operations::GetBootstrap>(client, std::move(input));
}

runtime::Task<Operations::SignInWithApple::Output> Client::signInWithApple(Operations::SignInWithApple::Input input)
{
    return call<Operations::SignInWithApple>(client, std::move(input));
}

runtime::Task<Operations::SignInWithAppleTicket::Output> Client::signInWithAppleTicket(Operations::SignInWithAppleTicket::Input input)
{
    return call<Operations::SignInWithAppleTicket>(client, std::move(input));
}

runtime::Task<Operations::SignOut::Output> Client::signOut(Operations::SignOut::Input input)
{
    return call<Operations::SignOut>(client, std::move(input));
}

runtime::Task<Operations::Impersonate::Output> Client::impersonate(Operations::Impersonate::Input input)
{
    return call<Operations::Impersonate>(client, std::move(input));
}

runtime::Task<Operations::SetPushDevice::Output> Client::setPushDevice(Operations::SetPushDevice::Input input)
{
    return call<Operations::SetPushDevice>(client, std::move(input));
}

runtime::Task<Operations::DeleteAccount::Output> Client::deleteAccount(Operations::DeleteAccount::Input input)
{
    return call<Operations::DeleteAccount>(client, std::move(input));
}

// The part goes out as one call with whatever the input carries; splitting a file into parts and
// keeping track of them happens in the caller.
runtime::Task<Operations::UploadClipPart::Output> Client::uploadClipPart(Operations::UploadClipPart::Input input)
{
    return call<Operations::UploadClipPart>(client, std::move(input));
}

runtime::Task<Operations::UploadClipPoster::Output> Client::uploadClipPoster(Operations::UploadClipPoster::Input input)
{
    return call<Operations::UploadClipPoster>(client, std::move(input));
}

runtime::Task<Operations::UploadClipAudio::Output> Client::uploadClipAudio(Operations::UploadClipAudio::Input input)
{
    return call<Operations::UploadClipAudio>(client, std::move(input));
}

runtime::Task<Operations::GetClipFile::Output> Client::getClipFile(Operations::GetClipFile::Input input)
{
    return call<Operations::GetClipFile>(client, std::move(input));
}

// Separate from getClipFile down to the template argument; copying one body for the other without
// changing that argument would select the wrong operation.
runtime::Task<Operations::HeadClipFile::Output> Client::headClipFile(Operations::HeadClipFile::Input input)
{
    return call<Operations::HeadClipFile>(client, std::move(input));
}

runtime::Task<Operations::UploadClipFrames::Output> Client::uploadClipFrames(Operations::UploadClipFrames::Input input)
{
    return call<Operations::UploadClipFrames>(client, std::move(input));
}

runtime::Task<Operations::StartClip::Output> Client::startClip(Operations::StartClip::Input input)
{
    return call<Operations::StartClip>(client, std::move(input));
}

runtime::Task<Operations::CompleteClip::Output> Client::completeClip(Operations::CompleteClip::Input input)
{
    return call<Operations::CompleteClip>(client, std::move(input));
}

// One call for one page. There is no loop here, so a caller that wants more pages calls again with
// a new input.
runtime::Task<Operations::GetFootagePage::Output> Client::getFootagePage(Operations::GetFootagePage::Input input)
{
    return call<Operations::GetFootagePage>(client, std::move(input));
}

runtime::Task<Operations::UpdateClip::Output> Client::updateClip(Operations::UpdateClip::Input input)
{
    return call<Operations::UpdateClip>(client, std::move(input));
}

runtime::Task<Operations::TagClip::Output> Client::tagClip(Operations::TagClip::Input input)
{
    return call<Operations::TagClip>(client, std::move(input));
}

runtime::Task<Operations::GetClipLinks::Output> Client::getClipLinks(Operations::GetClipLinks::Input input)
{
    return call<Operations::GetClipLinks>(client, std::move(input));
}

runtime::Task<Operations::GetClipWords::Output> Client::getClipWords(Operations::GetClipWords::Input input)
{
    return call<Operations::GetClipWords>(client, std::move(input));
}

runtime::Task<Operations::DeleteClips::Output> Client::deleteClips(Operations::DeleteClips::Input input)
{
    return call<Operations::DeleteClips>(client, std::move(input));
}

runtime::Task<Operations::SearchFootage::Output> Client::searchFootage(Operations::SearchFootage::Input input)
{
    return call<Operations::SearchFootage>(client, std::move(input));
}

} // namespace PelloraAPIContract
