/*
 * Turns the auto-edit model's state into the texts, rows and start-button offer that the auto-edit
 * sheet draws. Nothing is stored here: a call reads the state it is given and returns finished
 * values, while closures inside the rows carry later taps back to the model. Two facts steer
 * several of the functions, whether the user has overlays and whether the reference's pacing is
 * followed; they decide which rows are live, which are fixed and which give way to a prompt.
 * referenceRow(), partRows() and optionRows() assert the main thread.
 */
#include "Pellora/autoedit/AutoEditWords.h"

#include "Pellora/services/ListTexts.h"
#include "PelloraUI/tokens/PelloraInflect.h"
#include "platform/runtime/ThreadSafety.h"

#include <QObject>

#include <algorithm>

namespace Pellora {

using PelloraCore::ReferencePart;
using PelloraUI::PelloraRow;
using YDAutoEdits::AutoEditReference;
using YDDesignSystem::ColorTokens;
using Style = PelloraUI::PelloraType::Style;

bool hasOverlays(const PelloraCore::OverlaysState& state)
{
    // Only a known count of 0 answers false. An unknown count differs from 0, so a user with
    // overlays is not told to add some while the list is still settling.
    return state.knownCount() != 0;
}

namespace AutoEditWords {

namespace {

bool contains(const std::vector<ReferencePart>& parts, ReferencePart part)
{
    return std::find(parts.begin(), parts.end(), part) != parts.end();
}

PelloraRow toggleRow(const QString& title, const QString& subtitle, bool isOn, std::function<void(bool)> changed)
{
    // The empty last argument leaves the row without an action of its own, so the toggle is its
    // only control.
    return PelloraRow(title, &ColorTokens::textPrimary, Style::body, subtitle, std::nullopt, PelloraRow::Leading{},
                      PelloraRow::Trailing::makeToggle(isOn, std::move(changed)), {});
}

// A setter of the model bound to it.
std::function<void(bool)> calling(const Model& model, void (YDAutoEdits::AutoEditViewModel::*setter)(bool))
{
    // shared_ptr has no ->* operator, hence the dereference before the member pointer is applied.
    // The captured copy keeps the model alive for as long as the row's closure exists.
    return [model, setter](bool on) { ((*model).*setter)(on); };
}

} // namespace

QString summary(const State& state)
{
    QString text = PelloraUI::inflected(qint64(state.clipIds.size()), QStringLiteral("take"));
    const double total = state.totalDurationSeconds();
    // A single unknown length drops the whole total, because a partial sum would read as the
    // length of all the takes.
    if (state.knowsAllDurations() && total > 0)
        text += QStringLiteral(" \u00B7 ") + durationText(total);
    return text;
}

QString allTakesDetail(const std::optional<YDAutoEdits::RecutChoice>& recut)
{
    // Not counted and counted as 0 are different answers: a missing choice or a missing count
    // stops here, while a count of 0 goes on to the next test.
    if (!recut || !recut->allTakesCount)
        return QObject::tr("All takes\u2026");
    if (*recut->allTakesCount < 1)
        return QObject::tr("No takes");
    const QString all = QObject::tr("All %1").arg(PelloraUI::inflected(*recut->allTakesCount, QStringLiteral("take")));
    if (recut->newTakesCount >= 1)
        return QObject::tr("%1, %2 new").arg(all, QLocale().toString(recut->newTakesCount));
    return all;
}

std::pair<QString, QString> partWords(ReferencePart part)
{
    // There is no default case, so a compiler that checks enum switches can point out a part added
    // without words. Such a part would get the two empty strings returned below.
    switch (part) {
    case ReferencePart::pacing:
        return {QObject::tr("Copy Pacing"), QObject::tr("How tightly it cuts and zooms")};
    case ReferencePart::overlays:
        return {QObject::tr("Copy Overlays"), QObject::tr("Matched to your overlays")};
    }
    return {};
}

PelloraRow referenceRow(const State& state, const std::optional<ReferenceItem>& item, const std::optional<QImage>& poster,
                        std::function<void()> openReferences, const Model& model)
{
    runtime::assertMainThread("AutoEditWords::referenceRow");
    // With no reference the row is an invitation that opens the library. During work it looks the
    // same but has an empty action, so no reference can be chosen halfway through.
    if (!state.reference) {
        return PelloraRow(QObject::tr("Edit like a video"), &ColorTokens::textPrimary, Style::name,
                          QObject::tr("Copy a video\u2019s pacing and overlays"), std::nullopt,
                          PelloraRow::Leading::makeMark(PelloraUI::PelloraSymbol::edits),
                          PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::chevron),
                          state.isWorking ? std::function<void()>() : std::move(openReferences));
    }
    const AutoEditReference& reference = *state.reference;
    // The model can hold a reference for which the caller has no library item. The row then falls
    // back to the general title and carries no subtitle, whereas an item without a status detail
    // gets an empty one.
    const QString title = item ? QObject::tr("Edit like \u201C%1\u201D").arg(item->name) : QObject::tr("Edit like a video");
    const std::optional<QString> subtitle = item ? std::optional<QString>(item->status.detail().value_or(QString())) : std::nullopt;
    PelloraRow::Trailing trailing;
    std::function<void()> action;
    // During work both the close button and the row's action stay empty, so the reference can be
    // neither removed nor swapped.
    if (!state.isWorking) {
        trailing = PelloraRow::Trailing::makeSymbolButton(PelloraUI::PelloraSymbol::close,
                                                          QObject::tr("Stop following this video"),
                                                          [model] { model->removeReference(); });
        action = std::move(openReferences);
    }
    PelloraRow row(title, &ColorTokens::textPrimary, Style::name, subtitle, std::nullopt,
                   PelloraRow::Leading::makePoster(poster.value_or(QImage()), ProjectListItem::tone(reference.id),
                                                   PelloraRow::PosterSize::large),
                   std::move(trailing), std::move(action));
    // A failed reference gets the warning look here, and offer() disables the start button for the
    // same readiness.
    row.subtitleLook = reference.readiness == AutoEditReference::Readiness::failed ? PelloraRow::SubtitleLook::warning
                                                                                   : PelloraRow::SubtitleLook::quiet;
    row.accessibilityHint = QObject::tr("Picks another video to edit like");
    return row;
}

std::vector<PelloraRow> partRows(const State& state, const Model& model, bool hasOverlays)
{
    runtime::assertMainThread("AutoEditWords::partRows");
    std::vector<PelloraRow> rows;
    if (!state.reference)
        return rows;
    for (const ReferencePart part : state.reference->copyableParts) {
        const auto [title, detail] = partWords(part);
        // Overlays can only be matched to overlays the user has. With both parts chosen but no
        // overlays, pacing shows on while overlays shows off, grey and fixed; the model's own
        // choice is not touched, so it shows again once overlays exist.
        const bool blocked = part == ReferencePart::overlays && !hasOverlays;
        PelloraRow row = toggleRow(title, blocked ? QObject::tr("Add overlays of your own first") : detail,
                                   !blocked && contains(state.referenceParts, part),
                                   [model, part](bool on) { model->setReferencePart(part, on); });
        if (blocked) {
            row.titleColor = &ColorTokens::textSecondary;
            row.isToggleEnabled = false;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

PelloraRow overlaysFirstRow(std::function<void()> openOverlays)
{
    return PelloraRow(QObject::tr("Spoken Overlays"), &ColorTokens::textPrimary, Style::body,
                      QObject::tr("Add overlays first. Then say \u201Coverlay\u201D and what to show while filming, and "
                                  "the cut places the best match."),
                      std::nullopt, PelloraRow::Leading{},
                      PelloraRow::Trailing::makeButton(PelloraUI::PelloraAction{QObject::tr("Add Overlays"),
                                                                                std::move(openOverlays)}),
                      {});
}

PelloraRow followingVideo(PelloraRow row, bool followsPacing)
{
    // Only the look and the lock change here. The toggle's value is the caller's job, which is why
    // optionRows() passes "on" whenever pacing is followed.
    if (!followsPacing)
        return row;
    row.subtitle = QObject::tr("Follows your video");
    row.subtitleLook = PelloraRow::SubtitleLook::accent;
    row.isToggleEnabled = false;
    return row;
}

std::vector<PelloraRow> optionRows(const State& state, const Model& model, bool hasOverlays,
                                   std::function<void()> openOverlays)
{
    runtime::assertMainThread("AutoEditWords::optionRows");
    using VM = YDAutoEdits::AutoEditViewModel;
    const auto& options = state.options;
    const bool follows = state.copiesPacing();
    std::vector<PelloraRow> rows;
    rows.push_back(toggleRow(QObject::tr("J and L Cuts"), QObject::tr("Your voice runs a moment past each cut."),
                             options.overlapAudio, calling(model, &VM::setOverlapAudio)));
    rows.push_back(toggleRow(QObject::tr("Remove Ums"), QObject::tr("Cuts um, uh and erm out of lines."),
                             options.removeFillers, calling(model, &VM::setRemoveFillers)));
    // One of two rows fills this place, a live toggle or the prompt with its button, so the group
    // keeps its length and order either way.
    if (hasOverlays)
        rows.push_back(toggleRow(QObject::tr("Spoken Overlays"),
                                 QObject::tr("Say \u201Coverlay\u201D and what to show while filming. The cut removes "
                                             "those words and places the best match."),
                                 options.spokenOverlays.value_or(false), calling(model, &VM::setSpokenOverlays)));
    else
        rows.push_back(overlaysFirstRow(std::move(openOverlays)));
    // The forced "on" is display only. If punchIn is unset, the row reads on and fixed while
    // pacing is followed, then off and live once it no longer is; the stored option is never
    // written here.
    rows.push_back(followingVideo(toggleRow(QObject::tr("Punch-in Zoom"), QObject::tr("Zooms in a little after each jump cut."),
                                            follows || options.punchIn.value_or(false), calling(model, &VM::setPunchIn)),
                                  follows));
    rows.push_back(toggleRow(QObject::tr("Let AI Reorder"), QObject::tr("Puts your lines in the best order."),
                             options.reorder, calling(model, &VM::setReorder)));
    rows.push_back(toggleRow(QObject::tr("Captions"), QObject::tr("Word-by-word captions you can restyle."),
                             options.captions, calling(model, &VM::setCaptions)));
    return rows;
}

Offer offer(const State& state)
{
    const QString title = QObject::tr("Auto Edit");
    // The first match wins, so the order ranks the obstacles: with too many takes and a failed
    // video, the line speaks of the takes. Each of these early offers is disabled and not waiting.
    if (state.hasTooManyClips())
        return {title, QObject::tr("An edit takes up to %1 takes.").arg(YDAutoEdits::AutoEditViewModel::clipLimit), false,
                false};
    if (state.reference && state.reference->readiness == AutoEditReference::Readiness::uploading)
        return {title, QObject::tr("Waits until your video is uploaded"), false, false};
    if (state.reference && state.reference->readiness == AutoEditReference::Readiness::failed)
        return {title, QObject::tr("This video can\u2019t be used. Pick another or remove it."), false, false};
    // With no obstacle there is no line. Running work sets isWaiting but leaves isEnabled true,
    // and the action keeps its default, make.
    return {title, std::nullopt, state.isWorking, true};
}

} // namespace AutoEditWords

} // namespace Pellora
