#pragma once
// InstagramStoriesHandOff: handing a card to Instagram's Stories composer as its
// background: the PNG goes onto the clipboard under Instagram's background-image type,
// then the "instagram-stories" link naming this application opens. Nothing comes back but
// whether the link opened. SystemInstagramStoriesHandOff is the clipboard and link opener
// of this computer; tests use their own.
//
//   const auto url = stories->storiesURL();
//   stories->pasteBackground(png, InstagramStoriesHandOff::backgroundKey, std::chrono::seconds(300));
//   const bool opened = co_await stories->open(*url);
//
// Main thread only.

#include "platform/runtime/Clock.h"
#include "platform/runtime/Task.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace Pellora {

class InstagramStoriesHandOff {
public:
    static inline const QString scheme = QStringLiteral("instagram-stories");
    static inline const QString host = QStringLiteral("share");
    static inline const QString sourceItem = QStringLiteral("source_application");
    static inline const QString backgroundKey = QStringLiteral("com.instagram.sharedSticker.backgroundImage");
    static constexpr std::chrono::seconds expiry{300};

    virtual ~InstagramStoriesHandOff() = default;
    // "instagram-stories://share?source_application=<the application's identifier>";
    // none without an identifier.
    virtual std::optional<QUrl> storiesURL() const = 0;
    // Replaces the clipboard with one item holding `data` under `key`, gone after `expiry`.
    virtual void pasteBackground(const QByteArray& data, const QString& key, runtime::Clock::Duration expiry) = 0;
    virtual runtime::Task<bool> open(QUrl url) = 0;

    // The Stories link for an application identifier; none for an empty one.
    static std::optional<QUrl> storiesURLFor(const QString& applicationIdentifier);
};

} // namespace Pellora
