/*
 * Handles caption work done by hand: dragging and pinching on the preview, timing drags on the
 * timeline, the looping look preview, saved looks and imported fonts. A gesture or timing drag
 * opens one interactive change in the store, rewrites it with values measured from the start of
 * the drag, and commits it at the end. The look preview loops the given line or, without one, a
 * sample caption that addSampleCaption() puts into the layer tree while previewState_ holds its
 * start. Gestures made during that preview pause its loop and resume it afterwards. Font import
 * runs as a coroutine and checks after each wait that the editor still exists.
 */
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"

#include "YDVideoEditor/preview-gestures/CaptionEditingInternal.h"
#include "YDVideoEditor/captions/CaptionFontFile.h"
#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/panels/PanelInputs.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "YDVideoEditorCore/drawing/CaptionSample.h"
#include "YDVideoEditorCore/host/EditorFontProviding.h"
#include "edit-model/YDVideoEditModel/edits/CaptionEdits.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/values/SafeZone.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWordEdits.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "edit-model/YDVideoEditModel/edits/WordEdits.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <system_error>

namespace YDVideoEditor {

using YDVideoEditModel::CaptionLine;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

namespace {

// The block assumed while the caption's layer is missing (the tree is being rebuilt).
const QSizeF defaultBlock(0.6, 0.08);
// How near the horizontal centre a block snaps to it.
constexpr double centreBand = 0.02;
// How long the sample caption lasts beyond its words.
constexpr double sampleTail = 0.8;

// Counted from the text itself, so the sample's length follows a change of wording; the present
// text gives 5.
int sampleWordCount()
{
    return int(CaptionEditing::sampleText().split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

} // namespace

QString CaptionEditing::loopingBadge() { return QStringLiteral("Looping this caption"); }

const QString& CaptionEditing::sampleText()
{
    // A static local, so the returned reference stays valid after the call.
    static const QString text = QStringLiteral("Three ways to style it");
    return text;
}

CaptionEditing::CaptionEditing(EditorContext context, std::weak_ptr<CaptionEditingHost> host,
                               std::shared_ptr<SafeZonePreview> safeZones)
    : context_(std::move(context))
    , host_(std::move(host))
    , safeZones_(std::move(safeZones))
{
    // The parameters have been moved from, so the body reads the members. The closures hold the
    // timeline and the player weakly: once those are gone, times read as 0 and the setters do
    // nothing.
    const QPointer<TimelineView> timeline = context_.timeline;
    const std::weak_ptr<EditorPlayback> playback = context_.playback;
    playheadTime = [timeline] { return timeline ? timeline->playheadTime() : 0.0; };
    setPlayheadTime = [timeline](double time) {
        if (timeline)
            timeline->setPlayheadTime(time);
    };
    compositionDuration = [playback] {
        const auto p = playback.lock();
        return p ? p->duration() : 0.0;
    };
    playLoop = [playback](double from, double to) {
        if (const auto p = playback.lock())
            p->playLoop(from, to);
    };
    // The asks are captured by copy, so a running request does not reach back into this object.
    askForFont = [asks = context_.asks] { return asks.importFont(); };
    askForMarks = [asks = context_.asks](std::vector<YDVideoEditModel::EmphasisWord> words,
                                         std::function<void(EmphasisProgress)> working) {
        return asks.findEmphasis(std::nullopt, std::move(words), std::move(working));
    };
}

// Coroutines call this after a wait, when the store may be gone or already dead.
bool CaptionEditing::editorIsGone() const
{
    return !context_.store || context_.store->isDead();
}

bool CaptionEditing::isVisible(VideoEditorFeatures feature) const
{
    // A hidden feature loses its controls here, yet linesOf() limits the project by the full
    // feature set, so captions that use a hidden feature are still laid out.
    return (context_.configuration.features - context_.configuration.hiddenFeatures).contains(feature);
}

void CaptionEditing::play(VideoFeel feel) const
{
    if (context_.theme.haptics)
        context_.theme.haptics->play(feel);
}

std::vector<CaptionLine> CaptionEditing::linesOf(const EditProject& shown) const
{
    // Features are cut before the words are gathered, so both the words and the look come from the
    // reduced project. The position of a line in this result also names its layer in the preview
    // and is the index a timing drag uses.
    const EditProject reduced = shown.limitedToFeatures(context_.configuration.features);
    const auto words = YDVideoEditModel::timelineWords(reduced);
    return YDVideoEditModel::CaptionLayout::lines(words, reduced.captions.look);
}

std::vector<CaptionLine> CaptionEditing::captionLines() const
{
    if (!context_.store)
        return {};
    return linesOf(context_.store->project());
}

// Gives the line that contains the playhead, else the nearest one, and nothing only when there are
// no lines. With lines at 1 to 2 and 4 to 5, a playhead at 2.5 is 0.5 from the first and 1.5 from
// the second, so the first is taken.
std::optional<CaptionLine> CaptionEditing::lineAtPlayhead() const
{
    const auto lines = captionLines();
    const double t = playheadTime();
    for (const CaptionLine& line : lines)
        if (line.start <= t && t < line.end)
            return line;
    std::optional<CaptionLine> nearest;
    double best = 0;
    for (const CaptionLine& line : lines) {
        // No line contains t at this point, so t lies before the start or at or past the end, and
        // the distance is not negative. On a tie the earlier entry stays.
        const double distance = t < line.start ? line.start - t : t - line.end;
        if (!nearest || distance < best) {
            nearest = line;
            best = distance;
        }
    }
    return nearest;
}

void CaptionEditing::stopPlayback()
{
    if (!context_.playback)
        return;
    // The stop time is cleared even when paused, so that it cannot affect a later play.
    context_.playback->clearStopTime();
    if (context_.playback->isPlaying())
        context_.playback->pause();
}

// MARK: moving and resizing

void CaptionEditing::beginGesture()
{
    runtime::assertMainThread("CaptionEditing::beginGesture");
    // A pinch that joins a running pan, or the reverse, shares the gesture already begun, so both
    // end up in one interactive change.
    if (gesture_ || !context_.store)
        return;
    stopPlayback();
    const InteractiveChange change = context_.store->beginInteractiveChange();
    const EditProject& project = context_.store->project();
    const auto lines = captionLines();
    const auto atPlayhead = lineAtPlayhead();
    std::optional<int> found;
    // The index is needed as well as the line, because the preview names its caption layers by
    // index.
    if (atPlayhead)
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == *atPlayhead) {
                found = int(i);
                break;
            }

    QSizeF block = defaultBlock;
    // The block is measured as a fraction of the render size: a layer of 648 by 96 in a picture of
    // 1080 by 1920 gives 0.6 by 0.05. moveGesture() uses it to keep the whole block in the
    // picture.
    if (found && context_.preview) {
        const QSizeF render = previewRenderSize(project.aspect);
        if (const auto layer = context_.preview->overlayLayer(QStringLiteral("caption-%1").arg(*found));
            layer && render.width() > 0 && render.height() > 0)
            block = QSizeF(layer->frame.width() / render.width(), layer->frame.height() / render.height());
    }

    CaptionGestureState state;
    state.change = change;
    state.startX = project.captions.x;
    state.startY = project.captions.position;
    // When one caption moves, it starts from its own place if it has one, else from the place
    // shared by the captions. Without a line, the drag falls back to moving them all.
    if (movesOneCaption_ && found) {
        state.line = lines[std::size_t(*found)];
        if (const auto place = state.line->place()) {
            state.startX = place->x;
            state.startY = place->y;
        }
    }
    state.startSize = project.captions.size;
    state.blockSize = block;
    state.x = state.startX;
    state.y = state.startY;
    state.size = state.startSize;
    gesture_ = state;

    if (safeZones_) {
        safeZones_->captionsMoving = true;
        safeZones_->refresh();
    }
}

void CaptionEditing::beginPan()
{
    // If a pinch has already begun the gesture, beginGesture() changes nothing. The start is then
    // reset to the current place, so the new pan's offsets count from where the block is now.
    beginGesture();
    if (gesture_) {
        gesture_->startX = gesture_->x;
        gesture_->startY = gesture_->y;
    }
}

void CaptionEditing::beginPinch()
{
    beginGesture();
    // Same idea for size: the new pinch's scale multiplies the size reached so far.
    if (gesture_)
        gesture_->startSize = gesture_->size;
}

void CaptionEditing::moveGesture(double dx, double dy)
{
    // The change can have been closed elsewhere while the finger was down; a closed change must
    // not be updated.
    if (!gesture_ || !context_.store || !context_.store->isOpen(gesture_->change))
        return;
    CaptionGestureState& g = *gesture_;
    // Half the block, capped at 0.5 so that the lower bound of the clamp never exceeds the upper
    // one. A width of 0.6 lets x run from 0.3 to 0.7; a width of 1.2 pins it to 0.5.
    const double hw = std::min(g.blockSize.width() * 0.5, 0.5);
    const double hh = std::min(g.blockSize.height() * 0.5, 0.5);
    double x = std::clamp(g.startX + dx, hw, 1 - hw);
    double y = std::clamp(g.startY + dy, hh, 1 - hh);
    // An x of 0.515 is pulled to 0.5, while 0.53 stays free. Only the horizontal axis snaps.
    const bool centred = std::abs(x - 0.5) < centreBand;
    if (centred)
        x = 0.5;

    bool pushed = false;
    const EditProject& project = context_.store->project();
    // Runs after the centre snap, so staying clear of the platform's buttons wins: the fitted
    // block may leave the centre again.
    if (safeZones_ && project.aspect == YDVideoEditModel::EditAspect::ratio9x16) {
        const auto platform = YDVideoEditorCore::SafeZoneSetting(context_.configuration.defaults).read().value_or(YDVideoEditorCore::SafeZonePlatform::tikTok);
        const QRectF block(x - hw, y - hh, 2 * hw, 2 * hh);
        const QRectF fitted = YDVideoEditModel::SafeZone(platform).nearestClearRect(block);
        if (fitted != block) {
            x = fitted.center().x();
            y = fitted.center().y();
            pushed = true;
        }
    }
    const bool held = pushed || centred;
    // The haptic plays only on the step from free to held. Staying held, or passing from the
    // centre snap to the safe zone, stays silent.
    if (held != g.snapped) {
        g.snapped = held;
        if (held)
            play(VideoFeel::snap);
    }
    g.x = x;
    g.y = y;

    const auto line = g.line;
    // The edit writes absolute positions, so repeated moves do not add up.
    context_.store->updateInteractiveChange(g.change, [line, x, y](const EditProject& start) {
        if (line) {
            // One caption's place is stored on its first word, found by source and word index, so
            // the line must have at least one word.
            const auto& first = line->words.front();
            return YDVideoEditModel::setWordPlace(start, first.source, first.wordIndex,
                                                  YDVideoEditModel::CaptionPlace(x, y));
        }
        auto captions = start.captions;
        captions.x = x;
        captions.position = y;
        return YDVideoEditModel::setCaptions(start, captions);
    });
    if (context_.preview)
        context_.preview->showHud(line ? QStringLiteral("This caption") : QStringLiteral("All captions"));
}

// The scale counts from the start of the pinch, not from the last call. A start of 1.2 with a
// scale of 3 gives 3.6, which is held at 3.0 and shown as 300%. The size belongs to the captions
// as a whole, even when a drag would move just one.
void CaptionEditing::resizeGesture(double scale)
{
    if (!gesture_ || !context_.store || !context_.store->isOpen(gesture_->change))
        return;
    const double size = std::clamp(gesture_->startSize * scale, 0.5, 3.0);
    gesture_->size = size;
    context_.store->updateInteractiveChange(gesture_->change, [size](const EditProject& start) {
        auto captions = start.captions;
        captions.size = size;
        return YDVideoEditModel::setCaptions(start, captions);
    });
    if (context_.preview)
        context_.preview->showHud(QStringLiteral("Size %1%").arg(std::lround(size * 100)));
}

void CaptionEditing::endGesture()
{
    if (!gesture_)
        return;
    // Copied out because the gesture is cleared before the commit, so code that reacts to the
    // commit finds no gesture running.
    const InteractiveChange change = gesture_->change;
    gesture_.reset();
    if (context_.store && context_.store->isOpen(change))
        context_.store->commitInteractiveChange();
    if (context_.preview)
        context_.preview->scheduleHudHide();
    if (safeZones_) {
        safeZones_->captionsMoving = false;
        safeZones_->refresh();
    }
    // beginGesture() paused the player; a loop still set means the look preview is open and should
    // go on playing.
    if (context_.playback && context_.playback->loop())
        context_.playback->play();
}

// MARK: the look preview

void CaptionEditing::startPreview(const std::optional<CaptionLine>& line)
{
    runtime::assertMainThread("CaptionEditing::startPreview");
    // Read before the playhead moves below, since endPreview() returns to this time.
    const double now = playheadTime();
    if (line) {
        previewState_ = CaptionPreviewState{now, std::nullopt};
        // Play keeps coming back to this line while the panel is open: the picture says so.
        if (context_.preview)
            context_.preview->setBadge(loopingBadge());
        // A short lead-in and a minimum length keep a brief line readable. A line from 2.0 to 2.3
        // loops from 1.95 to 3.05: the end is the larger of 2.3 and 2.8, plus 0.25.
        const double from = std::max(line->start - 0.05, 0.0);
        setPlayheadTime(from);
        playLoop(from, std::max(line->end, line->start + 0.8) + 0.25);
        refreshAccessories();
        return;
    }
    const int n = sampleWordCount();
    const double length = n * sampleWordPace + sampleTail;
    // The sample begins at the playhead but moves back when it would run past the end. With a
    // length of 3 in a project of 10 seconds, a playhead at 9 gives a start of 7 and one at 2
    // stays at 2. A project shorter than the sample gives 0.
    const double start = std::min(std::max(compositionDuration() - length, 0.0), now);
    // Set before the rebuild below, because addSampleCaption() takes the sample's start from it.
    previewState_ = CaptionPreviewState{now, start};
    if (context_.preview)
        context_.preview->setBadge(QStringLiteral("Sample caption"));
    if (const auto host = host_.lock())
        host->rebuildOverlays();
    const double from = std::max(start - 0.05, 0.0);
    setPlayheadTime(from);
    // The loop turns back before the sample's tail is over: a start of 7 and a length of 3 play
    // from 6.95 to 9.85.
    playLoop(from, std::max(start + length - 0.4, start + 0.8) + 0.25);
    refreshAccessories();
}

void CaptionEditing::endPreview()
{
    if (!previewState_)
        return;
    // The state is copied and cleared first, so the rebuild further down no longer finds a sample
    // to add.
    const CaptionPreviewState state = *previewState_;
    previewState_.reset();
    // The loop must end before endGesture(), which starts the player again while a loop is set.
    if (context_.playback)
        context_.playback->endLoop();
    if (gesture_) {
        endGesture();
        if (context_.preview)
            context_.preview->hideHudNow();
    }
    if (context_.preview) {
        context_.preview->setBadge(std::nullopt);
        context_.preview->setAccessories({});
    }
    // Only the sample has an extra layer to remove; a preview of a real line changed nothing in
    // the tree.
    if (state.sampleStart)
        if (const auto host = host_.lock())
            host->rebuildOverlays();
    if (context_.playback)
        context_.playback->seek(state.restoreTime, true);
    // The timeline's playhead is set as well as the player, so both return to the time from before
    // the preview.
    setPlayheadTime(state.restoreTime);
}

void CaptionEditing::refreshAccessories()
{
    // Accessories belong to the look preview, so a rebuild that was queued before endPreview()
    // ends here.
    if (!context_.preview || !previewState_)
        return;
    const auto& theme = context_.theme;
    // Makes a button without a parent; the finished set is handed to the preview at the end.
    const auto button = [&](const QString& title, EditorIcon icon, const QString& hint) {
        auto* b = new EditorButton();
        EditorButton::Configuration look;
        look.title = title;
        look.titleFont = theme.uiFont(12, QFont::DemiBold);
        look.image = theme.image(icon, 11, ui::SymbolWeight::semibold);
        look.imagePoints = 11;
        look.imagePadding = 5;
        look.background = theme.colors().floating;
        look.foreground = theme.colors().textPrimary;
        if (theme.appearance.radii.pill)
            look.cornerRadius = *theme.appearance.radii.pill;
        else
            look.capsule = true;
        look.insets = ui::EdgeInsets{5, 9, 5, 10};
        b->setConfiguration(look);
        b->setAccessibilityHint(hint);
        return b;
    };
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    std::vector<QWidget*> buttons;
    if (isVisible(VideoEditorFeatures::captionPlacement)) {
        auto* one = button(movesOneCaption_ ? QStringLiteral("This caption") : QStringLiteral("All captions"),
                           movesOneCaption_ ? EditorIcon::oneCaption : EditorIcon::captions,
                           QStringLiteral("Chooses whether dragging moves one caption or all of them"));
        // The action holds the object weakly, since the button lives in the preview and may still
        // be there after this object has gone.
        one->setPrimaryAction([weak] {
            const auto self = weak.lock();
            if (!self)
                return;
            self->movesOneCaption_ = !self->movesOneCaption_;
            self->play(VideoFeel::step);
            // Rebuilt after this tap has finished with its button.
            QTimer::singleShot(0, [weak] {
                if (const auto self = weak.lock())
                    self->refreshAccessories();
            });
        });
        buttons.push_back(one);
    }
    if (safeZones_ && context_.store && context_.store->project().aspect == YDVideoEditModel::EditAspect::ratio9x16) {
        const YDVideoEditorCore::SafeZoneSetting setting(context_.configuration.defaults);
        // With nothing stored the choice is TikTok, the same fallback moveGesture() uses, so the
        // button names the zone that drags obey.
        const auto stored = setting.read().value_or(YDVideoEditorCore::SafeZonePlatform::tikTok);
        const auto name = [](YDVideoEditorCore::SafeZonePlatform p) {
            return p == YDVideoEditorCore::SafeZonePlatform::reels    ? QStringLiteral("Instagram")
                   : p == YDVideoEditorCore::SafeZonePlatform::shorts ? QStringLiteral("Shorts")
                                                   : QStringLiteral("TikTok");
        };
        auto* platform = button(name(stored), EditorIcon::safeZone,
                                QStringLiteral("The app whose buttons captions keep clear of"));
        // The button is the menu's parent and deletes it, so the plain menu pointer captured by
        // the button's action below stays valid as long as the button does.
        auto* menu = new QMenu(QStringLiteral("Keep clear of"), platform);
        // Only the platforms the safe-zone setting can store are offered.
        for (YDVideoEditorCore::SafeZonePlatform p : YDVideoEditorCore::SafeZoneSetting::offered()) {
            QAction* item = menu->addAction(name(p));
            item->setCheckable(true);
            item->setChecked(p == stored);
            QObject::connect(item, &QAction::triggered, item, [weak, p] {
                const auto self = weak.lock();
                if (!self)
                    return;
                // Written before the overlay refresh and the rebuild, so that both can read the
                // new platform.
                YDVideoEditorCore::SafeZoneSetting(self->context_.configuration.defaults).write(p);
                if (self->safeZones_)
                    self->safeZones_->refresh();
                // Deferred because the rebuild replaces the button, and with it the menu whose
                // action is still running.
                QTimer::singleShot(0, [weak] {
                    if (const auto self = weak.lock())
                        self->refreshAccessories();
                });
            });
        }
        const QPointer<EditorButton> weakButton = platform;
        platform->setPrimaryAction([weakButton, menu] {
            if (weakButton)
                menu->popup(weakButton->mapToGlobal(QPoint(0, weakButton->height())));
        });
        buttons.push_back(platform);
    }
    context_.preview->setAccessories(std::move(buttons));
}

void CaptionEditing::addSampleCaption(const layers::LayerPtr& root, const EditProject& project, double renderWidth,
                                      double renderHeight) const
{
    if (!root || !previewState_ || !previewState_->sampleStart || !project.captions.enabled)
        return;
    // A project with lines of its own gets no sample. The given project is tested, not the
    // store's, so the answer fits the tree being built.
    if (!linesOf(project).empty())
        return;
    const auto& captions = project.captions;
    // The font size follows the picture's width: 1080 at a caption size of 1 gives 70.2. The place
    // follows the shared vertical position.
    const auto sample = YDVideoEditorCore::CaptionSample::build(captions.look, captions.preset, sampleText(),
                                                                renderWidth * 0.065 * captions.size, renderWidth,
                                                                renderHeight, captions.position);
    if (!sample || !sample->layer)
        return;
    // A begin time of 0 already means the start of the item's timeline here.
    sample->layer->beginTime = std::max(*previewState_->sampleStart, 0.0);
    sample->layer->name = QStringLiteral("caption-sample");
    root->addSublayer(sample->layer);
}

// MARK: timing drags

void CaptionEditing::dragTiming(int index, TimelineHandle edge, TimelineGesturePhase phase, double delta)
{
    runtime::assertMainThread("CaptionEditing::dragTiming");
    if (!context_.store)
        return;
    switch (phase) {
    case TimelineGesturePhase::began: {
        if (edge == TimelineHandle::body)
            return;
        const auto lines = captionLines();
        // Checked before the change is opened, so a refused drag leaves no open change behind.
        if (index < 0 || std::size_t(index) >= lines.size())
            return;
        stopPlayback();
        const InteractiveChange change = context_.store->beginInteractiveChange();
        const CaptionLine& line = lines[std::size_t(index)];
        std::optional<CaptionLine> next;
        // Retiming a line also takes the words of the line after it, so that line is kept as it
        // was at the start; the last line has none.
        if (std::size_t(index) + 1 < lines.size())
            next = lines[std::size_t(index) + 1];
        timingDrag_ = CaptionTimingDrag{change,
                                        line,
                                        next,
                                        context_.store->project(),
                                        edge == TimelineHandle::leading ? line.start : line.end,
                                        0,
                                        false};
        return;
    }
    case TimelineGesturePhase::changed:
        updateTimingDrag(index, edge, delta);
        return;
    case TimelineGesturePhase::ended: {
        if (!timingDrag_)
            return;
        // The final delta may differ from the last one reported, so it is applied before the
        // result is judged.
        updateTimingDrag(index, edge, delta);
        if (!timingDrag_)
            return;
        // A copy, because the drag is reset below while its change is still needed.
        const CaptionTimingDrag drag = *timingDrag_;
        const auto lines = captionLines();
        // Compared exactly. Each update starts again from the base project, so dragging away and
        // back gathers no rounding error from the steps between.
        if (index >= 0 && std::size_t(index) < lines.size() && lines[std::size_t(index)].start == drag.line.start
            && lines[std::size_t(index)].end == drag.line.end) {
            // Back where it began: no trace, not even the pinned line breaks.
            const EditProject base = drag.base;
            context_.store->updateInteractiveChange(drag.change, [base](const EditProject&) { return base; });
        }
        timingDrag_.reset();
        if (context_.store->isOpen(drag.change))
            context_.store->commitInteractiveChange();
        if (context_.preview)
            context_.preview->scheduleHudHide();
        return;
    }
    }
}

void CaptionEditing::updateTimingDrag(int index, TimelineHandle edge, double delta)
{
    if (!timingDrag_ || !context_.store || !context_.store->isOpen(timingDrag_->change))
        return;
    CaptionTimingDrag& drag = *timingDrag_;
    const bool leading = edge == TimelineHandle::leading;
    const EditProject base = drag.base;
    const auto line = drag.line.words;
    const auto next = drag.next ? drag.next->words : std::vector<YDVideoEditModel::TimelineWord>{};
    // The project handed in is ignored in favour of the base: deltas of 0.1 and then 0.3 move the
    // edge by 0.3, not 0.4.
    context_.store->updateInteractiveChange(drag.change, [=](const EditProject&) {
        return YDVideoEditModel::retimeCaptionLine(base, line, next, leading ? delta : 0, leading ? 0 : delta);
    });
    // Laid out again after the update, since the edge actually reached may fall short of the one
    // asked for.
    const auto lines = captionLines();
    if (index < 0 || std::size_t(index) >= lines.size())
        return;
    const double newEdge = leading ? lines[std::size_t(index)].start : lines[std::size_t(index)].end;
    bool limited = false;
    // An edge that stays put while the delta changes has met a limit. If -0.5 brings it to 1.5 and
    // -0.6 leaves it there, the drag is limited, and the haptic plays once until the edge moves
    // again.
    if (newEdge == drag.edge && delta != drag.delta) {
        limited = true;
        if (!drag.isLimited)
            play(VideoFeel::limit);
    }
    drag.edge = newEdge;
    drag.delta = delta;
    drag.isLimited = limited;
    if (context_.preview)
        context_.preview->showHud((leading ? QStringLiteral("Starts ") : QStringLiteral("Ends "))
                                  + tenthsClockText(newEdge));
}

// Ends the drag where it stands: what the last update wrote is committed, not rolled back. Unlike
// a normal end, it applies no further delta and does not test for a return to the start.
void CaptionEditing::cancelTimingDrag()
{
    if (!timingDrag_)
        return;
    const InteractiveChange change = timingDrag_->change;
    timingDrag_.reset();
    if (context_.store && context_.store->isOpen(change))
        context_.store->commitInteractiveChange();
    if (context_.preview)
        context_.preview->scheduleHudHide();
}

// MARK: saved looks

void CaptionEditing::saveLook(const QString& typedName)
{
    const auto host = host_.lock();
    if (!host || !context_.store)
        return;
    // The name is cut to 60 characters before it reaches the host.
    const QString name = firstCharacters(typedName, 60);
    // When the host declines, nothing is shown here; the haptic and the toast confirm a look that
    // was really saved.
    if (!host->saveCaptionLook(context_.store->project().captions.look, name))
        return;
    play(VideoFeel::done);
    showToast(context_, QStringLiteral("Look saved"), EditorIcon::saved, QStringLiteral("checkmark.circle"));
}

void CaptionEditing::makeDefaultLook()
{
    const auto host = host_.lock();
    if (!host || !context_.store)
        return;
    // As with saving, the confirmation depends on the host's answer.
    if (!host->makeDefaultCaptionLook(context_.store->project().captions.look))
        return;
    play(VideoFeel::done);
    showToast(context_,
              QStringLiteral("Default look for ") + context_.configuration.brandName.value_or(QStringLiteral("this brand")),
              EditorIcon::madeDefault, QStringLiteral("star.fill"));
}

// MARK: imported fonts

const std::vector<ImportedCaptionFont>& CaptionEditing::importedFonts()
{
    // The configured fonts are copied on first use. Imports are added to this copy, and the
    // configuration itself stays as it was.
    if (!importedFonts_)
        importedFonts_ = context_.configuration.fonts;
    return *importedFonts_;
}

// Fetches the font's file, checks it and registers it, then gives the family name. It throws when
// there is no provider, when the editor closed during the wait, and when the file is not a font.
runtime::Task<QString> CaptionEditing::loadImportedFont(QUuid font)
{
    const auto provider = context_.configuration.fontProvider;
    if (!provider)
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory));
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    const QUrl url = co_await provider->fontFile(font);
    // A file that comes after the editor closed is not registered.
    const auto self = weak.lock();
    if (!self || self->editorIsGone())
        throw runtime::CancellationError();
    const QString path = url.toLocalFile();
    // The file is the user's: anything that is not plainly a font stops here.
    if (!CaptionFontFile::check(path))
        throw YDVideoEditorCore::CaptionFontError(YDVideoEditorCore::CaptionFontError::Code::fileReadCorruptFile,
                                                  "The file is not a font.");
    const QString name = YDVideoEditorCore::CaptionFonts::loadCustomFont(path, font);
    // The family is looked up through a font made from the new registration; if that is empty, the
    // name from loading serves instead.
    const QString family =
        YDVideoEditorCore::CaptionFonts::font(YDVideoEditModel::CaptionFontID::custom(font), 12).family();
    co_return family.isEmpty() ? name : family;
}

// Asks for a font, loads it, lists it and sets it as the caption font. The completion runs only
// after the edit was applied; a cancelled choice, a failed load or a closed editor ends without
// it.
runtime::Task<void> CaptionEditing::importFont(std::function<void(const YDVideoEditModel::EditCaptions&)> completion)
{
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    // No font means nothing was chosen, which ends quietly, without the failure toast.
    const std::optional<QUuid> font = co_await askForFont();
    auto self = weak.lock();
    if (!self || !font || self->editorIsGone())
        co_return;
    // Not held while the file comes: the editor may close meanwhile.
    runtime::Task<QString> loading = self->loadImportedFont(*font);
    self.reset();
    std::optional<QString> name;
    // A failure is only noted by leaving the name empty. The check for a closed editor comes
    // before the toast, so closing during the load is not reported as a bad font.
    try {
        name = co_await std::move(loading);
    } catch (...) {
    }
    self = weak.lock();
    if (!self || self->editorIsGone())
        co_return;
    if (!name) {
        self->play(VideoFeel::failure);
        showToast(self->context_, QStringLiteral("Couldn't load that font"), EditorIcon::text,
                  symbolName(EditorIcon::text));
        co_return;
    }
    // Called to fill the list, which the next lines reach into directly.
    self->importedFonts();
    const bool known = std::any_of(self->importedFonts_->begin(), self->importedFonts_->end(),
                                   [&](const ImportedCaptionFont& f) { return f.id == *font; });
    // Importing a font that is already listed must not give it a second entry; it is still set as
    // the caption font.
    if (!known)
        self->importedFonts_->push_back(ImportedCaptionFont{*font, *name});
    // Read after the waits, so caption changes made while the file was loading are kept.
    auto captions = self->context_.store->project().captions;
    captions.look.font = YDVideoEditModel::CaptionFontID::custom(*font);
    self->context_.store->apply(
        [captions](const EditProject& project) { return YDVideoEditModel::setCaptions(project, captions); });
    // Hands over the captions as the store holds them after the edit, not the local copy.
    if (completion)
        completion(self->context_.store->project().captions);
}

} // namespace YDVideoEditor
