#pragma once
// Small operations on platform types that the rest of the system shares.

#include <exception>
#include <set>
#include <unordered_set>

#include <QSet>
#include <QUrl>

namespace YDFoundation {

// True when the error is a URL-domain error whose code means the network was only
// briefly unavailable or the request was dropped, so trying again later may work:
// not connected to the internet, connection lost, timed out, or cancelled. Errors
// are recognised by their domain string and code, not by their C++ type; anything
// that is not a domain error gives false.
bool isTransientNetworkFailure(const std::exception& error);
bool isTransientNetworkFailure(const std::exception_ptr& error);

// True for http and https URLs, whatever the case of the scheme.
bool isWebURL(const QUrl& url);

// Removes `member` when the set holds it, inserts it otherwise.
template <typename Key, typename Compare, typename Allocator>
void toggle(std::set<Key, Compare, Allocator>& set, const Key& member)
{
    if (set.erase(member) == 0)
        set.insert(member);
}

template <typename Key, typename Hash, typename Equal, typename Allocator>
void toggle(std::unordered_set<Key, Hash, Equal, Allocator>& set, const Key& member)
{
    if (set.erase(member) == 0)
        set.insert(member);
}

template <typename Key>
void toggle(QSet<Key>& set, const Key& member)
{
    if (!set.remove(member))
        set.insert(member);
}

} // namespace YDFoundation
