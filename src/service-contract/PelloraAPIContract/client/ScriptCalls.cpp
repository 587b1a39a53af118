// The client's calls of the script context and script writing operations.

#include "service-contract/PelloraAPIContract/client/Client.h"

namespace PelloraAPIContract {

runtime::Task<Operations::GetScriptsContext::Output> Client::getScriptsContext(Operations::GetScriptsContext::Input input)
{
    return call<Operations::GetScriptsContext>(client, std::move(input));
}

runtime::Task<Operations::SaveScriptProduct::Output> Client::saveScriptProduct(Operations::SaveScriptProduct::Input input)
{
    return call<Operations::SaveScriptProduct>(client, std::move(input));
}

runtime::Task<Operations::SaveCreatorProfile::Output> Client::saveCreatorProfile(Operations::SaveCreatorProfile::Input input)
{
    return call<Operations::SaveCreatorProfile>(client, std::move(input));
}

runtime::Task<Operations::FillScriptProduct::Output> Client::fillScriptProduct(Operations::FillScriptProduct::Input input)
{
    return call<Operations::FillScriptProduct>(client, std::move(input));
}

runtime::Task<Operations::WriteScripts::Output> Client::writeScripts(Operations::WriteScripts::Input input)
{
    return call<Operations::WriteScripts>(client, std::move(input));
}

runtime::Task<Operations::RewriteScript::Output> Client::rewriteScript(Operations::RewriteScript::Input input)
{
    return call<Operations::RewriteScript>(client, std::move(input));
}

runtime::Task<Operations::RemixScript::Output> Client::remixScript(Operations::RemixScript::Input input)
{
    return call<Operations::RemixScript>(client, std::move(input));
}

runtime::Task<Operations::EditScript::Output> Client::editScript(Operations::EditScript::Input input)
{
    return call<Operations::EditScript>(client, std::move(input));
}

runtime::Task<Operations::UseScript::Output> Client::useScript(Operations::UseScript::Input input)
{
    return call<Operations::UseScript>(client, std::move(input));
}

runtime::Task<Operations::GetScriptSet::Output> Client::getScriptSet(Operations::GetScriptSet::Input input)
{
    return call<Operations::GetScriptSet>(client, std::move(input));
}

runtime::Task<Operations::ListScriptSets::Output> Client::listScriptSets(Operations::ListScriptSets::Input input)
{
    return call<Operations::ListScriptSets>(client, std::move(input));
}

} // namespace PelloraAPIContract
