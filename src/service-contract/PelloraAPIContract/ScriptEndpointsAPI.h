/*
 * Turns a call for a script operation into one Input value and hands it to a virtual method that
 * the derived class supplies. Each operation has three overloads of one name: the one taking only
 * a body adds default headers and calls the one taking both, which packs them into an Input and
 * calls the pure virtual one. An implementation therefore sees the same shape of request whichever
 * overload was used. The class holds no data, and the task a caller receives is the one the
 * implementation returned.
 */
#pragma once
// The script context and script writing family of the API interface (APIProtocol
// derives from it): one asynchronous requirement per operation, in the contract's
// order, and a convenience call per operation that takes the headers (defaulting to the
// default accept list, "application/json") and the body apart.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/ScriptContextOperations.h"
#include "service-contract/PelloraAPIContract/ScriptOperations.h"

#include <utility>

namespace PelloraAPIContract {

// An override in a derived class hides the other overloads of the same name there. Callers reach
// the convenience calls through a reference to this class, or the derived class brings them in
// with a using-declaration, such as using ScriptEndpointsAPI::editScript. All the requirements are
// pure, so a class that leaves one out stays abstract and cannot be created.
class ScriptEndpointsAPI {
public:
    // Virtual so that an implementation can be destroyed through a pointer to this interface.
    virtual ~ScriptEndpointsAPI() = default;

    // MARK: Requirements

    virtual runtime::Task<Operations::GetScriptsContext::Output> getScriptsContext(Operations::GetScriptsContext::Input input) = 0;
    // The input is taken by value, as in the other requirements. The convenience calls pass a
    // temporary that is gone once they return, so an override written as a coroutine needs its own
    // Input, not a reference, to read it after suspending.
    virtual runtime::Task<Operations::SaveScriptProduct::Output> saveScriptProduct(Operations::SaveScriptProduct::Input input) = 0;
    virtual runtime::Task<Operations::SaveCreatorProfile::Output> saveCreatorProfile(Operations::SaveCreatorProfile::Input input) = 0;
    virtual runtime::Task<Operations::FillScriptProduct::Output> fillScriptProduct(Operations::FillScriptProduct::Input input) = 0;
    // The set in an Ok answer can still be in the writing state, so a finished task does not mean
    // finished scripts. getScriptSet reads the set again by its id.
    virtual runtime::Task<Operations::WriteScripts::Output> writeScripts(Operations::WriteScripts::Input input) = 0;
    // The body carries two ids: scriptId with its revision names the existing script, and id names
    // the new one.
    virtual runtime::Task<Operations::RewriteScript::Output> rewriteScript(Operations::RewriteScript::Input input) = 0;
    virtual runtime::Task<Operations::RemixScript::Output> remixScript(Operations::RemixScript::Input input) = 0;
    virtual runtime::Task<Operations::EditScript::Output> editScript(Operations::EditScript::Input input) = 0;
    virtual runtime::Task<Operations::UseScript::Output> useScript(Operations::UseScript::Input input) = 0;
    virtual runtime::Task<Operations::GetScriptSet::Output> getScriptSet(Operations::GetScriptSet::Input input) = 0;
    // Pages are chained by the caller: the first body leaves before empty, and each later one
    // copies next from the page just read. A page without next gives nothing to continue from.
    virtual runtime::Task<Operations::ListScriptSets::Output> listScriptSets(Operations::ListScriptSets::Input input) = 0;

    // MARK: Convenience calls

    runtime::Task<Operations::GetScriptsContext::Output> getScriptsContext(Operations::GetScriptsContext::Input::Headers headers, Operations::GetScriptsContext::Input::Body body)
    {
        // The argument is an Input, so this picks the virtual overload and does not call itself.
        // The braces fill Input in order, headers and then body. Both parameters are named
        // variables, so without std::move their contents would be copied.
        return getScriptsContext(Operations::GetScriptsContext::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::GetScriptsContext::Output> getScriptsContext(Operations::GetScriptsContext::Input::Body body)
    {
        // Two arguments select the overload above, which keeps the building of the Input in one
        // place.
        return getScriptsContext(Operations::GetScriptsContext::Input::Headers{}, std::move(body));
    }
    runtime::Task<Operations::SaveScriptProduct::Output> saveScriptProduct(Operations::SaveScriptProduct::Input::Headers headers, Operations::SaveScriptProduct::Input::Body body)
    {
        return saveScriptProduct(Operations::SaveScriptProduct::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SaveScriptProduct::Output> saveScriptProduct(Operations::SaveScriptProduct::Input::Body body)
    {
        return saveScriptProduct(Operations::SaveScriptProduct::Input::Headers{}, std::move(body));
    }
    runtime::Task<Operations::SaveCreatorProfile::Output> saveCreatorProfile(Operations::SaveCreatorProfile::Input::Headers headers, Operations::SaveCreatorProfile::Input::Body body)
    {
        return saveCreatorProfile(Operations::SaveCreatorProfile::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SaveCreatorProfile::Output> saveCreatorProfile(Operations::SaveCreatorProfile::Input::Body body)
    {
        return saveCreatorProfile(Operations::SaveCreatorProfile::Input::Headers{}, std::move(body));
    }
    runtime::Task<Operations::FillScriptProduct::Output> fillScriptProduct(Operations::FillScriptProduct::Input::Headers headers, Operations::FillScriptProduct::Input::Body body)
    {
        return fillScriptProduct(Operations::FillScriptProduct::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::FillScriptProduct::Output> fillScriptProduct(Operations::FillScriptProduct::Input::Body body)
    {
        return fillScriptProduct(Operations::FillScriptProduct::Input::Headers{}, std::move(body));
    }
    runtime::Task<Operations::WriteScripts::Output> writeScripts(Operations::WriteScripts::Input::Headers headers, Operations::WriteScripts::Input::Body body)
    {
        return writeScripts(Operations::WriteScripts::Input{std::move(headers), std::move(body)});
    }
    // For example, writeScripts(body) becomes writeScripts(Headers{}, body) and then
    // writeScripts(Input{headers, body}), where the implementation takes over.
    runtime::Task<Operations::WriteScripts::Output> writeScripts(Operations::WriteScripts::Input::Body body)
    {
        return writeScripts(Operations::WriteScripts::Input::Headers{}, std::move(body));
    }
    runtime::Task<Operations::RewriteScript::Output> rewriteScript(Operations::RewriteScript::Input::Headers headers, Operations::RewriteScript::Input::Body body)
    {
        return rewriteScript(Operations::RewriteScript::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::RewriteScript::Output> rewriteScript(Operations::RewriteScript::Input::Body body)
    {
        return rewriteScript(Operations::RewriteScript::Input::Headers{}, std::move(body));
    }
    runtime::Task<Operations::RemixScript::Output> remixScript(Operations::RemixScript::Input::Headers headers, Operations::RemixScript::Input::Body body)
    {
        return remixScript(Operations::RemixScript::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::RemixScript::Output> remixScript(Operations::RemixScript::Input::Body body)
    {
        return remixScript(Operations::RemixScript::Input::Headers{}, std::move(body));
    }
    runtime::Task<Operations::EditScript::Output> editScript(Operations::EditScript::Input::Headers headers, Operations::EditScript::Input::Body body)
    {
        return editScript(Operations::EditScript::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::EditScript::Output> editScript(Operations::EditScript::Input::Body body)
    {
        return editScript(Operations::EditScript::Input::Headers{}, std::move(body));
    }
    runtime::Task<Operations::UseScript::Output> useScript(Operations::UseScript::Input::Headers headers, Operations::UseScript::Input::Body body)
    {
        return useScript(Operations::UseScript::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::UseScript::Output> useScript(Operations::UseScript::Input::Body body)
    {
        return useScript(Operations::UseScript::Input::Headers{}, std::move(body));
    }
    runtime::Task<Operations::GetScriptSet::Output> getScriptSet(Operations::GetScriptSet::Input::Headers headers, Operations::GetScriptSet::Input::Body body)
    {
        return getScriptSet(Operations::GetScriptSet::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::GetScriptSet::Output> getScriptSet(Operations::GetScriptSet::Input::Body body)
    {
        return getScriptSet(Operations::GetScriptSet::Input::Headers{}, std::move(body));
    }
    // For a caller that sets its own headers; they reach the implementation as given.
    runtime::Task<Operations::ListScriptSets::Output> listScriptSets(Operations::ListScriptSets::Input::Headers headers, Operations::ListScriptSets::Input::Body body)
    {
        return listScriptSets(Operations::ListScriptSets::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ListScriptSets::Output> listScriptSets(Operations::ListScriptSets::Input::Body body)
    {
        return listScriptSets(Operations::ListScriptSets::Input::Headers{}, std::move(body));
    }
};

} // namespace PelloraAPIContract
