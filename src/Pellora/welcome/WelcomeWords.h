#pragma once
// The welcome intro's words: each beat's headline (with the part that is highlighted)
// and the line under it. Values; main thread (the texts are translated).
//
//   const WelcomeWords::Beat words = WelcomeWords::beat(WelcomeBeat::paid, WelcomeEntry::pick);

#include "Pellora/welcome/WelcomeScript.h"

#include <QString>

#include <optional>

namespace Pellora {

namespace WelcomeWords {
struct Beat {
    QString headline;
    std::optional<QString> marked;
    QString line;
    bool operator==(const Beat&) const = default;
};
Beat beat(WelcomeBeat beat, WelcomeEntry entry);
} // namespace WelcomeWords

} // namespace Pellora
