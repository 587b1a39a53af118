#pragma once
// A holder for a weak reference to an object that lives elsewhere, for places
// that must not keep the object alive (a cache of observers, a back link).
// It has no lock of its own: concurrent setValue() and value() calls need the
// caller's synchronisation.

#include <memory>
#include <type_traits>

namespace YDFoundation {

template <typename T>
class WeakReference {
    static_assert(std::is_class_v<T>, "WeakReference refers to objects of a class type");

public:
    WeakReference() = default;
    explicit WeakReference(const std::shared_ptr<T>& value)
        : value_(value)
    {
    }

    // The object while it is still alive, null afterwards or when none was set.
    std::shared_ptr<T> value() const { return value_.lock(); }
    void setValue(const std::shared_ptr<T>& value) { value_ = value; }

private:
    std::weak_ptr<T> value_;
};

} // namespace YDFoundation
