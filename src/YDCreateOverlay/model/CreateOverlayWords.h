#pragma once
// The create-overlay sheet's user texts that depend on a state: each function takes the
// value that decides the text and returns it, looked up in the application's
// translations with the English text as the key (only English exists). Views and the
// model never build these sentences themselves. Texts that name the device name the
// computer on this build. Main thread (the translations, the locale).
//
//   label->setText(CreateOverlayWords::notice(*state.describe.notice));
//   button->setText(CreateOverlayWords::primaryTitle(state.primary(), state.destination));

#include "YDCreateOverlay/batch/BatchDescribeState.h"
#include "YDCreateOverlay/drafting/CreateOverlayNotice.h"
#include "YDCreateOverlay/model/CreateOverlayPrimary.h"
#include "YDCreateOverlay/textcards/TextCard.h"
#include "foundation/YDPlatformInterface/DeviceWords.h"

#include <QString>

#include <optional>

namespace YDCreateOverlay::CreateOverlayWords {

using YDPlatformInterface::DeviceWords;

// The notice line; `other` shows its text as it is.
QString notice(const CreateOverlayNotice& notice);
QString primaryTitle(const CreateOverlayPrimary& primary, CreateOverlayDestination destination);
// Create with batches: "Create", or "Create 6" for two or more images.
QString batchCreateTitle(int imageCount);
// A batch card's pill: "Creating", "Waiting", "1 image", "3 images", "Didn't work".
QString cardPill(const BatchCardSummary& summary);
// A run's progress: "1 of 4", "Starts next", "Ready", "Select All", "Didn't work".
QString runProgress(const BatchRunStatus& status);
// The line of a run whose every image failed, and its button.
QString failedRunLine(int count);
QString tryAgain();
QString modelsSectionTitle(bool batches);
// "about 12 s"
QString modelDuration(std::int64_t seconds);
// A photo cut out on the device (`aboutCutout`), or a picture made on it (text cards).
QString deviceWording(bool aboutCutout, DeviceWords device);
QString photoIntro(DeviceWords device);
// The notice of a picked photo that could not be read.
QString unreadablePhoto();
QString textCardKindTitle(TextCardKind kind);

struct FieldTitles {
    std::optional<QString> first; // absent for star cards
    QString second;               // empty for link cards
    bool operator==(const FieldTitles&) const = default;
};
FieldTitles textCardFieldTitles(TextCardKind kind);
// "4.5 stars", in the user's locale with 0 to 1 fraction digits.
QString starsLabel(double rating);

} // namespace YDCreateOverlay::CreateOverlayWords
