#pragma once
// ComponentTheme: the one way a view, a controller or any other object follows the
// theme. bind() applies the current state at once and then every state the provider
// publishes, each on a later turn of the main loop, in order; bindToView() also
// re-applies whenever the view's light/dark style or contrast changes, right away and
// with the view's traits current (so dynamic colours resolve for it).
//
// Keep the returned cancellable in a field of the bound object: releasing it ends the
// updates (a view's trait re-application lasts as long as the view). The binding holds
// the object weakly and the provider strongly.

#include "design-system/YDDesignSystem/ThemeProvider.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/Traits.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <type_traits>

namespace YDDesignSystem {

class ComponentTheme {
public:
    explicit ComponentTheme(std::shared_ptr<ThemeProvider> provider) : provider(std::move(provider)) {}

    std::shared_ptr<ThemeProvider> provider;

    // The provider's current state, not a copy: a reference lives only as long as the
    // state stays the current one.
    const ThemeState& state() const { return provider->currentState(); }

    // For QObjects (held through a QPointer).
    template <class T>
        requires std::is_base_of_v<QObject, T>
    [[nodiscard]] runtime::AnyCancellable bind(T* object, std::function<void(T*, const ThemeState&)> apply) const
    {
        QPointer<T> weak(object);
        return bindWeakly([weak]() -> T* { return weak.data(); }, std::move(apply));
    }

    // For any other object owned by a shared_ptr.
    template <class T>
    [[nodiscard]] runtime::AnyCancellable bind(const std::shared_ptr<T>& object,
                                               std::function<void(T*, const ThemeState&)> apply) const
    {
        std::weak_ptr<T> weak = object;
        // The locked pointer lives only for the duration of each call.
        return bindWeakly([weak]() -> std::shared_ptr<T> { return weak.lock(); }, std::move(apply));
    }

    template <class V>
        requires std::is_base_of_v<QWidget, V>
    [[nodiscard]] runtime::AnyCancellable bindToView(V* view, std::function<void(V*, const ThemeState&)> apply) const
    {
        std::function<void(V*, const ThemeState&)> wrapped = [apply = std::move(apply)](V* v, const ThemeState& s) {
            ui::TraitCollection::performAsCurrent(ui::traitCollection(v), [&] { apply(v, s); });
        };
        ui::registerForTraitChanges(view, ui::Trait::userInterfaceStyle | ui::Trait::accessibilityContrast,
                                    [wrapped, provider = provider](QWidget* w, const ui::TraitCollection&) {
                                        wrapped(static_cast<V*>(w), provider->currentState());
                                    });
        return bind(view, std::move(wrapped));
    }

private:
    template <class Lock, class T>
    runtime::AnyCancellable bindWeakly(Lock lock, std::function<void(T*, const ThemeState&)> apply) const
    {
        if (auto object = lock())
            apply(&*object, provider->currentState());
        return provider->statePublisher().dropFirst().receiveOnMain().sink(
            [lock, apply, provider = provider](const ThemeState& value) {
                if (auto object = lock())
                    apply(&*object, value);
            });
    }
};

} // namespace YDDesignSystem
