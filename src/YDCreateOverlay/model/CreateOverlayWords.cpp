/*
 * Picks the sheet's sentences by switching or testing on the value passed in, and keeps no state
 * between calls. Fixed texts go through the local `tr`, which looks them up under one translation
 * context, and counts are inserted after the lookup so that a translation can move the number. The
 * switches have no default label; a value without a case falls through to the empty return below
 * its switch.
 */
#include "YDCreateOverlay/model/CreateOverlayWords.h"

#include <QCoreApplication>

namespace YDCreateOverlay::CreateOverlayWords {

namespace {

// The context name and the English text together form the lookup key, so rewording a text here
// detaches its existing translation. Without a match, Qt returns the English text itself.
QString tr(const char* english) { return QCoreApplication::translate("YDCreateOverlay", english); }

} // namespace

QString notice(const CreateOverlayNotice& notice)
{
    using Kind = CreateOverlayNotice::Kind;
    switch (notice.kind()) {
    case Kind::imageFailed:
        return tr("Couldn't create the image. Try again.");
    case Kind::couldntSave:
        // Counts of 0 and 1 share the singular sentence; 3 gives "Couldn't save 3 overlays. Try
        // again."
        if (notice.count() <= 1)
            return tr("Couldn't save the overlay. Try again.");
        return tr("Couldn't save %1 overlays. Try again.").arg(notice.count());
    case Kind::other:
        return notice.text(); // the application's own text, already translated
    case Kind::stillCreating:
        return tr("Still creating. It will show in Recent.");
    case Kind::blocked:
        return tr("This can't be made into an image. Change the words and try again.");
    case Kind::connection:
        return tr("Couldn't connect. Check your connection and try again.");
    case Kind::busy:
        return tr("That's a lot at once. Try again in a minute.");
    case Kind::modelsChanged:
        return tr("The models changed. Pick one and try again.");
    }
    return {};
}

QString primaryTitle(const CreateOverlayPrimary& primary, CreateOverlayDestination destination)
{
    using Kind = CreateOverlayPrimary::Kind;
    switch (primary.kind()) {
    case Kind::create:
        return tr("Create");
    case Kind::savePicked:
        return tr("Save %1 to Overlays").arg(primary.count());
    case Kind::creating:
        return tr("Creating…");
    case Kind::opening:
        return tr("Opening…");
    case Kind::choosePhoto:
        return tr("Choose Photo");
    case Kind::cutting:
        return tr("Cutting out…");
    case Kind::save:
        // The only title that depends on the destination: every destination but `video` gets the
        // Overlays wording.
        return destination == CreateOverlayDestination::video ? tr("Add to Video") : tr("Save to Overlays");
    case Kind::saving:
        return tr("Saving…");
    }
    return {};
}

QString batchCreateTitle(int imageCount)
{
    // 0 and 1 both give the plain title, so a number appears only from 2 upwards.
    return imageCount < 2 ? tr("Create") : tr("Create %1").arg(imageCount);
}

QString cardPill(const BatchCardSummary& summary)
{
    // Work in progress is tested first, because a count of 0 means "Waiting" while the card is
    // working and "Didn't work" once it is not.
    if (summary.isWorking)
        return summary.count != 0 ? tr("Creating") : tr("Waiting");
    if (summary.count == 0)
        return tr("Didn't work");
    if (summary.count == 1)
        return tr("1 image");
    return tr("%1 images").arg(summary.count);
}

QString runProgress(const BatchRunStatus& status)
{
    using Kind = BatchRunStatus::Kind;
    switch (status.kind) {
    case Kind::creating:
        // Each `arg` fills the lowest-numbered marker left, so the order of the calls matters:
        // ready 1 and total 4 give "1 of 4". The other kinds ignore both numbers.
        return tr("%1 of %2").arg(status.ready).arg(status.total);
    case Kind::waiting:
        return tr("Starts next");
    case Kind::ready:
        return tr("Ready");
    case Kind::selectable:
        return tr("Select All");
    case Kind::failed:
        return tr("Didn't work");
    }
    return {};
}

QString failedRunLine(int count)
{
    return count < 2 ? tr("Couldn't create this image.") : tr("Couldn't create these %1 images.").arg(count);
}

QString tryAgain() { return tr("Try Again"); }

QString modelsSectionTitle(bool batches) { return batches ? tr("Models") : tr("Model"); }

QString modelDuration(std::int64_t seconds) { return tr("about %1 s").arg(seconds); }

QString deviceWording(bool aboutCutout, DeviceWords device)
{
    // Any value other than `mac` gets the iPhone wording.
    const bool computer = device == DeviceWords::mac;
    if (aboutCutout)
        return computer ? tr("Cut out on your Mac.") : tr("Cut out on your iPhone.");
    return computer ? tr("Made on your Mac.") : tr("Made on your iPhone.");
}

QString photoIntro(DeviceWords device)
{
    // Each device has a whole sentence, so a translation can inflect the words around the device
    // name.
    return device == DeviceWords::mac
               ? tr("Pick a product shot or something you hold up. Your Mac cuts out the subject.")
               : tr("Pick a product shot or something you hold up. Your iPhone cuts out the subject.");
}

QString unreadablePhoto() { return tr("This photo couldn't be read. Choose another."); }

QString textCardKindTitle(TextCardKind kind)
{
    switch (kind) {
    case TextCardKind::priceTag:
        return tr("Price Tag");
    case TextCardKind::discountCode:
        return tr("Discount Code");
    case TextCardKind::linkInBio:
        return tr("Link in Bio");
    case TextCardKind::starRating:
        return tr("Star Rating");
    }
    return {};
}

FieldTitles textCardFieldTitles(TextCardKind kind)
{
    // The pair is in field order. A missing first title (`nullopt`) differs from an empty second
    // one, so keep `std::nullopt` and `QString()` apart when adding a kind.
    switch (kind) {
    case TextCardKind::priceTag:
        return {tr("Price"), tr("Was")};
    case TextCardKind::discountCode:
        return {tr("Code"), tr("Offer")};
    case TextCardKind::linkInBio:
        return {tr("Words"), QString()};
    case TextCardKind::starRating:
        return {std::nullopt, tr("Line")};
    }
    return {};
}

// The rating goes in as finished text, so `arg` only inserts it and applies no number format of
// its own.
QString starsLabel(double rating) { return tr("%1 stars").arg(formattedRating(rating)); }

} // namespace YDCreateOverlay::CreateOverlayWords
