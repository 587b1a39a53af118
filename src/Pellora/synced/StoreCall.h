#pragma once
// The app-sync stores' operations are coroutines that run when awaited, so the store
// they are called on must outlive them: `onStore` keeps it in the coroutine's own frame.
//
//   co_return co_await onStore(AppSync::PelloraEditsStore(db), [&](const auto& edits) {
//       return edits.rename(id, name);
//   });

#include <utility>

namespace Pellora {

template <class S, class F>
auto onStore(S store, F call) -> decltype(call(std::declval<const S&>()))
{
    co_return co_await call(store);
}

} // namespace Pellora
