#pragma once
// SystemInstagramStoriesHandOff: the Stories hand-off over this computer's clipboard and
// link opener. No desktop application takes the "instagram-stories" scheme, so
// canOpenStories() is false and the QR sheet offers no Stories button; the hand-off
// itself still works as the scheme asks. The clipboard item is cleared when it expires,
// only while the clipboard still holds it.
//
//   if (SystemInstagramStoriesHandOff::canOpenStories()) ...
//
// Main thread only.

#include "Pellora/earnings/InstagramStoriesHandOff.h"

#include <QMimeData>
#include <QPointer>

#include <memory>

namespace Pellora {

class SystemInstagramStoriesHandOff final : public InstagramStoriesHandOff {
public:
    // The identifier the link names this application by.
    static inline const QString applicationIdentifier = QStringLiteral("com.yarrowdune.vovuzu");

    explicit SystemInstagramStoriesHandOff(std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock());

    static bool canOpenStories();

    std::optional<QUrl> storiesURL() const override;
    void pasteBackground(const QByteArray& data, const QString& key, runtime::Clock::Duration expiry) override;
    runtime::Task<bool> open(QUrl url) override;

private:
    std::shared_ptr<runtime::Clock> clock_;
    std::shared_ptr<runtime::ClockTimer> expiry_;
};

} // namespace Pellora
