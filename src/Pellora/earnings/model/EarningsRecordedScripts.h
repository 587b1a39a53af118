#pragma once
// EarningsRecordedScripts: the ids of the promo scripts recorded on this computer, under
// the defaults key "earnings.recordedScripts" (an array of strings, no order, no repeats;
// no key, none recorded). Read once on first use of the subject, then kept by the subject.
//
//   auto recorded = std::make_shared<EarningsRecordedScripts>(defaults);
//   recorded->markRecorded(scriptId);      // writes and publishes only when new
//   bool done = recorded->subject().value().contains(scriptId);
//
// Main thread only. A write the defaults cannot keep is logged; the set stays published.

#include "platform/defaults/Defaults.h"
#include "platform/runtime/Subject.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace Pellora {

class EarningsRecordedScripts {
public:
    static inline const QString key = QStringLiteral("earnings.recordedScripts");
    // More ids than this in the kept array are not read (the rest is ignored).
    static constexpr int keptLimit = 10'000;

    explicit EarningsRecordedScripts(std::shared_ptr<defaults::Store> defaults);

    const runtime::CurrentValueSubject<QSet<QString>>& subject();
    // Nothing when the id is already recorded; else adds it, writes the set, publishes.
    void markRecorded(const QString& id);

    const std::shared_ptr<defaults::Store> defaults;

private:
    std::optional<runtime::CurrentValueSubject<QSet<QString>>> subject_;
};

} // namespace Pellora
