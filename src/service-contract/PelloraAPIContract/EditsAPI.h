/*
 * Declares a stateless, abstract interface through which callers start edit operations and an
 * implementer supplies the work. A body-only call fills in default headers and goes to the
 * headers-and-body call, which builds one Input and goes to the pure virtual of the same name. One
 * override of the Input form therefore serves all three ways of calling. The convenience calls are
 * not virtual, and they hand back the Task they receive without awaiting it.
 */
#pragma once
// The edits family of the API interface (APIProtocol derives from it): edit jobs and
// caption emphasis. One asynchronous requirement per operation, and a
// convenience call per operation that takes the parts of its input (headers default to
// the default accept list, "application/json").

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/EditOperations.h"

#include <utility>

namespace PelloraAPIContract {

// A derived class that declares one of these names hides every inherited overload of that name on
// its own type. Callers holding the derived type then need a using-declaration there to reach the
// convenience forms, while calls through an EditsAPI reference still find them.
class EditsAPI {
public:
    // Virtual so that deleting an implementation through an EditsAPI pointer runs the derived
    // destructor.
    virtual ~EditsAPI() = default;

    // MARK: Requirements

    virtual runtime::Task<Operations::CreateEdits::Output> createEdits(Operations::CreateEdits::Input input) = 0;
    // Input is taken by value here as in the other requirements. If an override is a coroutine,
    // its by-value parameter lives in the coroutine frame and stays valid across suspension, even
    // when the caller's own objects are gone; a reference would not give that.
    virtual runtime::Task<Operations::ListEdits::Output> listEdits(Operations::ListEdits::Input input) = 0;
    virtual runtime::Task<Operations::GetEdit::Output> getEdit(Operations::GetEdit::Input input) = 0;
    virtual runtime::Task<Operations::RenameEdit::Output> renameEdit(Operations::RenameEdit::Input input) = 0;
    virtual runtime::Task<Operations::SaveEdit::Output> saveEdit(Operations::SaveEdit::Input input) = 0;
    virtual runtime::Task<Operations::DuplicateEdit::Output> duplicateEdit(Operations::DuplicateEdit::Input input) = 0;
    virtual runtime::Task<Operations::RedoEdit::Output> redoEdit(Operations::RedoEdit::Input input) = 0;
    virtual runtime::Task<Operations::DeleteEdits::Output> deleteEdits(Operations::DeleteEdits::Input input) = 0;
    // A new operation needs a pure virtual like this one plus its forwarding overloads below.
    // Being pure, it keeps an implementing class abstract until that class overrides it.
    virtual runtime::Task<Operations::GetCaptionEmphasis::Output> getCaptionEmphasis(Operations::GetCaptionEmphasis::Input input) = 0;

    // MARK: Convenience calls

    runtime::Task<Operations::CreateEdits::Output> createEdits(Operations::CreateEdits::Input::Headers headers, Operations::CreateEdits::Input::Body body)
    {
        // Naming the Input type selects the one-argument virtual. Passing headers and body on as
        // two arguments would select this same function again and recurse without end.
        return createEdits(Operations::CreateEdits::Input{std::move(headers), std::move(body)});
    }
    // Headers come before the body in the parameter list, so they cannot have a default argument
    // while the body has none; this separate overload supplies Headers{} instead.
    runtime::Task<Operations::CreateEdits::Output> createEdits(Operations::CreateEdits::Input::Body body) { return createEdits(Operations::CreateEdits::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::ListEdits::Output> listEdits(Operations::ListEdits::Input::Headers headers, Operations::ListEdits::Input::Body body)
    {
        return listEdits(Operations::ListEdits::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ListEdits::Output> listEdits(Operations::ListEdits::Input::Body body) { return listEdits(Operations::ListEdits::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::GetEdit::Output> getEdit(Operations::GetEdit::Input::Headers headers, Operations::GetEdit::Input::Body body)
    {
        // This is a plain function, not a coroutine: the Input is complete and both parameters are
        // moved from before the virtual is entered.
        return getEdit(Operations::GetEdit::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::GetEdit::Output> getEdit(Operations::GetEdit::Input::Body body) { return getEdit(Operations::GetEdit::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::RenameEdit::Output> renameEdit(Operations::RenameEdit::Input::Headers headers, Operations::RenameEdit::Input::Body body)
    {
        return renameEdit(Operations::RenameEdit::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::RenameEdit::Output> renameEdit(Operations::RenameEdit::Input::Body body) { return renameEdit(Operations::RenameEdit::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SaveEdit::Output> saveEdit(Operations::SaveEdit::Input::Headers headers, Operations::SaveEdit::Input::Body body)
    {
        return saveEdit(Operations::SaveEdit::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SaveEdit::Output> saveEdit(Operations::SaveEdit::Input::Body body) { return saveEdit(Operations::SaveEdit::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::DuplicateEdit::Output> duplicateEdit(Operations::DuplicateEdit::Input::Headers headers, Operations::DuplicateEdit::Input::Body body)
    {
        return duplicateEdit(Operations::DuplicateEdit::Input{std::move(headers), std::move(body)});
    }
    // duplicateEdit(body) becomes duplicateEdit(Headers{}, body), then
    // duplicateEdit(Input{headers, body}), which reaches the override. A caller that passes a
    // named body keeps its own object, because the by-value parameter is what gets moved from.
    runtime::Task<Operations::DuplicateEdit::Output> duplicateEdit(Operations::DuplicateEdit::Input::Body body) { return duplicateEdit(Operations::DuplicateEdit::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::RedoEdit::Output> redoEdit(Operations::RedoEdit::Input::Headers headers, Operations::RedoEdit::Input::Body body)
    {
        return redoEdit(Operations::RedoEdit::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::RedoEdit::Output> redoEdit(Operations::RedoEdit::Input::Body body) { return redoEdit(Operations::RedoEdit::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::DeleteEdits::Output> deleteEdits(Operations::DeleteEdits::Input::Headers headers, Operations::DeleteEdits::Input::Body body)
    {
        return deleteEdits(Operations::DeleteEdits::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::DeleteEdits::Output> deleteEdits(Operations::DeleteEdits::Input::Body body) { return deleteEdits(Operations::DeleteEdits::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::GetCaptionEmphasis::Output> getCaptionEmphasis(Operations::GetCaptionEmphasis::Input::Headers headers, Operations::GetCaptionEmphasis::Input::Body body)
    {
        return getCaptionEmphasis(Operations::GetCaptionEmphasis::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::GetCaptionEmphasis::Output> getCaptionEmphasis(Operations::GetCaptionEmphasis::Input::Body body) { return getCaptionEmphasis(Operations::GetCaptionEmphasis::Input::Headers{}, std::move(body)); }
};

} // namespace PelloraAPIContract
