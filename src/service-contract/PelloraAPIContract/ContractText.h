#pragma once
// Text rules the contract's client applies to what it sends: lengths in user-perceived
// characters (extended grapheme clusters), never splitting one.

#include <cstdint>

#include <QString>

namespace PelloraAPIContract {

// The first `count` user-perceived characters of `text`; the whole text when it has no more.
QString graphemePrefix(const QString& text, std::int64_t count);

} // namespace PelloraAPIContract
