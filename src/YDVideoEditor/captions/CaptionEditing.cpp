#include "YDVideoEditor/captions/CaptionEditing.h"

#include "YDVideoEditor/captions/CaptionFontFile.h"
#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/captions/InlineCaptionViews.h"
#include "YDVideoEditor/preview/PreviewGestures.h"
#include "YDVideoEditor/screen/EditorButton.h"
#include "YDVideoEditor/screen/EditorFormatting.h"
#include "YDVideoEditor/panels/PanelInputs.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "YDVideoEditorCore/drawing/CaptionSample.h"
#include "YDVideoEditorCore/render/EditorFontProviding.h"
#include "edit-model/YDVideoEditModel/CaptionEdits.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/SafeZone.h"
#include "edit-model/YDVideoEditModel/TimelineWordEdits.h"
#include "edit-model/YDVideoEditModel/TimelineWords.h"
#include "edit-model/YDVideoEditModel/WordEdits.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/SystemSymbols.h"

#include <QPushButton>
#include <QTimer>
#include <QStringList>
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

QSizeF previewRenderSize(YDVideoEditModel::EditAspect aspect)
{
    return QSizeF(YDVideoEditModel::renderSize(aspect, YDVideoEditModel::ExportSettings::Resolution::p720));
}

int sampleWordCount()
{
    return int(CaptionEditing::sampleText().split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

} // namespace

const QString& CaptionEditing::sampleText()
{
    static const QString text = QStringLiteral("Three ways to style it");
    return text;
}

CaptionEditing::CaptionEditing(EditorContext context, std::weak_ptr<CaptionEditingHost> host,
                               std::shared_ptr<SafeZonePreview> safeZones)
    : context_(std::move(context))
    , host_(std::move(host))
    , safeZones_(std::move(safeZones))
{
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
    askForFont = [asks = context_.asks] { return asks.importFont(); };
    askForMarks = [asks = context_.asks](std::vector<YDVideoEditModel::EmphasisWord> words,
                                         std::function<void(EmphasisProgress)> working) {
        return asks.findEmphasis(std::nullopt, std::move(words), std::move(working));
    };
}

bool CaptionEditing::editorIsGone() const
{
    return !context_.store || context_.store->isDead();
}

bool CaptionEditing::isVisible(VideoEditorFeatures feature) const
{
    return (context_.configuration.features - context_.configuration.hiddenFeatures).contains(feature);
}

void CaptionEditing::play(VideoFeel feel) const
{
    if (context_.theme.haptics)
        context_.theme.haptics->play(feel);
}

std::vector<CaptionLine> CaptionEditing::linesOf(const EditProject& shown) const
{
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
    context_.playback->clearStopTime();
    if (context_.playback->isPlaying())
        context_.playback->pause();
}

// MARK: moving and resizing

void CaptionEditing::beginGesture()
{
    runtime::assertMainThread("CaptionEditing::beginGesture");
    if (gesture_ || !context_.store)
        return;
    stopPlayback();
    const InteractiveChange change = context_.store->beginInteractiveChange();
    const EditProject& project = context_.store->project();
    const auto lines = captionLines();
    const auto atPlayhead = lineAtPlayhead();
    std::optional<int> found;
    if (atPlayhead)
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == *atPlayhead) {
                found = int(i);
                break;
            }

    QSizeF block = defaultBlock;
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
    beginGesture();
    if (gesture_) {
        gesture_->startX = gesture_->x;
        gesture_->startY = gesture_->y;
    }
}

void CaptionEditing::beginPinch()
{
    beginGesture();
    if (gesture_)
        gesture_->startSize = gesture_->size;
}

void CaptionEditing::moveGesture(double dx, double dy)
{
    if (!gesture_ || !context_.store || !context_.store->isOpen(gesture_->change))
        return;
    CaptionGestureState& g = *gesture_;
    const double hw = std::min(g.blockSize.width() * 0.5, 0.5);
    const double hh = std::min(g.blockSize.height() * 0.5, 0.5);
    double x = std::clamp(g.startX + dx, hw, 1 - hw);
    double y = std::clamp(g.startY + dy, hh, 1 - hh);
    const bool centred = std::abs(x - 0.5) < centreBand;
    if (centred)
        x = 0.5;

    bool pushed = false;
    const EditProject& project = context_.store->project();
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
    if (held != g.snapped) {
        g.snapped = held;
        if (held)
            play(VideoFeel::snap);
    }
    g.x = x;
    g.y = y;

    const auto line = g.line;
    context_.store->updateInteractiveChange(g.change, [line, x, y](const EditProject& start) {
        if (line) {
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
    if (context_.playback && context_.playback->loop())
        context_.playback->play();
}

// MARK: the look preview

void CaptionEditing::startPreview(const std::optional<CaptionLine>& line)
{
    runtime::assertMainThread("CaptionEditing::startPreview");
    const double now = playheadTime();
    if (line) {
        previewState_ = CaptionPreviewState{now, std::nullopt};
        const double from = std::max(line->start - 0.05, 0.0);
        setPlayheadTime(from);
        playLoop(from, std::max(line->end, line->start + 0.8) + 0.25);
        refreshAccessories();
        return;
    }
    const int n = sampleWordCount();
    const double length = n * sampleWordPace + sampleTail;
    const double start = std::min(std::max(compositionDuration() - length, 0.0), now);
    previewState_ = CaptionPreviewState{now, start};
    if (context_.preview)
        context_.preview->setBadge(QStringLiteral("Sample caption"));
    if (const auto host = host_.lock())
        host->rebuildOverlays();
    const double from = std::max(start - 0.05, 0.0);
    setPlayheadTime(from);
    playLoop(from, std::max(start + length - 0.4, start + 0.8) + 0.25);
    refreshAccessories();
}

void CaptionEditing::endPreview()
{
    if (!previewState_)
        return;
    const CaptionPreviewState state = *previewState_;
    previewState_.reset();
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
    if (state.sampleStart)
        if (const auto host = host_.lock())
            host->rebuildOverlays();
    if (context_.playback)
        context_.playback->seek(state.restoreTime, true);
    setPlayheadTime(state.restoreTime);
}

void CaptionEditing::refreshAccessories()
{
    if (!context_.preview || !previewState_)
        return;
    const auto& theme = context_.theme;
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
        const auto stored = setting.read().value_or(YDVideoEditorCore::SafeZonePlatform::tikTok);
        const auto name = [](YDVideoEditorCore::SafeZonePlatform p) {
            return p == YDVideoEditorCore::SafeZonePlatform::reels    ? QStringLiteral("Instagram")
                   : p == YDVideoEditorCore::SafeZonePlatform::shorts ? QStringLiteral("Shorts")
                                                   : QStringLiteral("TikTok");
        };
        auto* platform = button(name(stored), EditorIcon::safeZone,
                                QStringLiteral("The app whose buttons captions keep clear of"));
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
                YDVideoEditorCore::SafeZoneSetting(self->context_.configuration.defaults).write(p);
                if (self->safeZones_)
                    self->safeZones_->refresh();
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
    if (!linesOf(project).empty())
        return;
    const auto& captions = project.captions;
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
        if (index < 0 || std::size_t(index) >= lines.size())
            return;
        stopPlayback();
        const InteractiveChange change = context_.store->beginInteractiveChange();
        const CaptionLine& line = lines[std::size_t(index)];
        std::optional<CaptionLine> next;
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
        updateTimingDrag(index, edge, delta);
        if (!timingDrag_)
            return;
        const CaptionTimingDrag drag = *timingDrag_;
        const auto lines = captionLines();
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
    context_.store->updateInteractiveChange(drag.change, [=](const EditProject&) {
        return YDVideoEditModel::retimeCaptionLine(base, line, next, leading ? delta : 0, leading ? 0 : delta);
    });
    const auto lines = captionLines();
    if (index < 0 || std::size_t(index) >= lines.size())
        return;
    const double newEdge = leading ? lines[std::size_t(index)].start : lines[std::size_t(index)].end;
    bool limited = false;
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

// MARK: typing in place

void CaptionEditing::beginInlineEdit(int index)
{
    runtime::assertMainThread("CaptionEditing::beginInlineEdit");
    if (inlineEdit_ || !context_.store || !context_.preview)
        return;
    const auto lines = captionLines();
    if (index < 0 || std::size_t(index) >= lines.size())
        return;
    stopPlayback();
    context_.store->commitInteractiveChange();
    const CaptionLine line = lines[std::size_t(index)];
    const double t = playheadTime();
    if (t < line.start || t >= line.end) {
        const double time = std::min(line.start + 0.05, line.end);
        if (context_.playback)
            context_.playback->seek(time, true);
        setPlayheadTime(time);
    }
    const EditProject& project = context_.store->project();
    const double renderWidth = previewRenderSize(project.aspect).width();
    const double fontSize =
        renderWidth * 0.065 * project.captions.size * (line.isSuperWord() ? YDVideoEditModel::CaptionLayout::superScale : 1);
    QStringList texts;
    for (const auto& word : line.words)
        texts.push_back(word.text);

    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    auto* box = new InlineCaptionTextView(context_.theme, project.captions.look, fontSize);
    box->setUp(texts.join(QLatin1Char(' ')));
    box->onChange = [weak](const QString& text) {
        if (const auto self = weak.lock())
            self->inlineTextChanged(text);
    };
    box->onEnd = [weak] {
        if (const auto self = weak.lock())
            self->finishInlineEdit();
    };
    auto* strip = new CaptionWordStrip(context_.theme, context_.preview);
    strip->setUp();
    strip->onDone = [weak] {
        if (const auto self = weak.lock())
            self->finishInlineEdit();
    };
    inlineEdit_ = InlineCaptionEdit{project, line, index, std::nullopt, box, strip};
    refreshInlineEdit();
    strip->show();
    box->setFocus(Qt::OtherFocusReason);
    if (const auto host = host_.lock()) {
        if (EditorSheetHost* sheets = host->sheets())
            sheets->panelsChanged();
        if (PreviewGestures* gestures = host->previewGestures())
            gestures->refreshSelection();
    }
}

void CaptionEditing::inlineTextChanged(const QString& text)
{
    if (!inlineEdit_ || !context_.store)
        return;
    const InteractiveChange change = context_.store->resumeInteractiveChange(inlineEdit_->typing);
    inlineEdit_->typing = change;
    const bool hasWord = !text.trimmed().isEmpty();
    const EditProject base = inlineEdit_->base;
    const CaptionLine line = inlineEdit_->line;
    context_.store->updateInteractiveChange(change, [base, line, text, hasWord](const EditProject&) {
        return hasWord ? YDVideoEditModel::retypingCaptionLine(base, line, text) : base;
    });
    refreshInlineEdit();
}

void CaptionEditing::refreshInlineEdit()
{
    if (!inlineEdit_ || !context_.store)
        return;
    InlineCaptionEdit& edit = *inlineEdit_;
    const auto lines = captionLines();
    std::vector<int> covered;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].start < edit.line.end && lines[i].end > edit.line.start)
            covered.push_back(int(i));
    if (covered.empty())
        return;
    edit.index = covered.front();
    if (!(context_.store->selection() == EditorSelection::caption(edit.index)))
        context_.store->select(EditorSelection::caption(edit.index));

    // The strip lists hidden words too (dimmed), so one hidden by mistake can be shown again.
    const EditProject reduced = context_.store->project().limitedToFeatures(context_.configuration.features);
    const double from = edit.line.start - 0.001, to = edit.line.end + 0.001;
    std::vector<QWidget*> views;
    int lineNumber = 0;
    for (const CaptionLine& line : captionLinesShowingAllWords(reduced)) {
        ++lineNumber;
        for (const auto& word : line.words) {
            if (word.start < from || word.end > to)
                continue;
            const std::weak_ptr<CaptionEditing> weak = weak_from_this();
            // After a change the strip follows the line; a line whose words are all
            // hidden ends the typing.
            auto* chip = static_cast<QPushButton*>(makeWordChip(
                word, int(&word - line.words.data()), line.words, lineNumber - 1, [weak] {
                    const auto self = weak.lock();
                    if (!self || !self->inlineEdit_)
                        return;
                    const auto lines = self->captionLines();
                    const auto& typed = self->inlineEdit_->line;
                    const bool any = std::any_of(lines.begin(), lines.end(), [&](const CaptionLine& l) {
                        return l.start < typed.end && l.end > typed.start;
                    });
                    if (any)
                        self->refreshInlineEdit();
                    else
                        self->finishInlineEdit();
                }));
            if (onInlineWordTapped) {
                QObject::disconnect(chip, &QPushButton::clicked, nullptr, nullptr);
                QObject::connect(chip, &QPushButton::clicked, chip, [weak, word] {
                    if (const auto self = weak.lock(); self && self->onInlineWordTapped)
                        self->onInlineWordTapped(word);
                });
            }
            views.push_back(chip);
        }
    }
    if (edit.strip)
        edit.strip->setWords(views);
    else
        qDeleteAll(views);

    if (edit.textView && context_.preview) {
        const QSizeF render = context_.preview->renderSize();
        edit.textView->pointsPerPixel =
            render.width() > 0 ? context_.preview->canvasFrame().width() / render.width() : 0;
        edit.textView->applyLook();
        context_.preview->showInlineCaption(edit.textView, covered);
        context_.preview->layoutInlineCaption();
        if (edit.strip) {
            const QRect box = edit.textView->geometry();
            const int top = std::min(box.bottom() + 8, context_.preview->height() - CaptionWordStrip::height);
            edit.strip->setGeometry(0, std::max(top, 0), context_.preview->width(), CaptionWordStrip::height);
            edit.strip->raise();
        }
    }
}

void CaptionEditing::finishInlineEdit()
{
    if (!inlineEdit_)
        return;
    InlineCaptionEdit edit = *inlineEdit_;
    inlineEdit_.reset();
    const bool noWord = !edit.textView || edit.textView->toPlainText().trimmed().isEmpty();
    if (edit.textView) {
        edit.textView->onEnd = nullptr;
        edit.textView->onChange = nullptr;
        edit.textView->clearFocus();
    }
    if (edit.typing && context_.store && context_.store->isOpen(*edit.typing))
        context_.store->commitInteractiveChange();
    if (context_.preview)
        context_.preview->hideInlineCaption();
    if (edit.textView)
        edit.textView->deleteLater();
    if (edit.strip)
        edit.strip->deleteLater();
    if (const auto host = host_.lock()) {
        if (EditorSheetHost* sheets = host->sheets())
            sheets->panelsChanged();
        if (PreviewGestures* gestures = host->previewGestures())
            gestures->refreshSelection();
    }
    if (noWord) {
        play(VideoFeel::failure);
        showToast(context_, QStringLiteral("Type at least one word"), EditorIcon::notice,
                  QStringLiteral("exclamationmark.circle"));
    }
}

// MARK: AI marks

void CaptionEditing::findMarks()
{
    if (!context_.store)
        return;
    auto words =
        YDVideoEditModel::emphasisWords(context_.store->project().limitedToFeatures(context_.configuration.features));
    if (words.empty()) {
        showToast(context_, QStringLiteral("No words to mark yet"), EditorIcon::aiMarks, symbolName(EditorIcon::aiMarks));
        return;
    }
    // The request is made while the controller is held and awaited once it is let go:
    // a closed editor frees the controller while the host is still answering.
    runtime::spawnOnMain([weak = weak_from_this(), words = std::move(words)]() mutable -> runtime::Task<void> {
        runtime::Task<void> marking;
        if (const auto self = weak.lock(); self && !self->editorIsGone())
            marking = self->markWords(std::move(words));
        if (marking.valid())
            co_await std::move(marking);
    });
}

runtime::Task<void> CaptionEditing::markWords(std::vector<YDVideoEditModel::EmphasisWord> words)
{
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    if (context_.preview)
        context_.preview->showHud(QStringLiteral("Checking\u2026"));
    const QPointer<EditorPreviewView> preview = context_.preview;
    // The host may still report progress after the editor closed: a closed editor's
    // preview shows nothing more.
    auto working = [preview, weak](EmphasisProgress progress) {
        const auto self = weak.lock();
        if (!preview || !self || self->editorIsGone())
            return;
        if (progress == EmphasisProgress::finding) {
            preview->showHud(QStringLiteral("Finding keywords\u2026"));
        } else {
            preview->hideHudNow();
            preview->restoreWorkPillAlpha();
        }
    };
    const auto marks = co_await askForMarks(words, std::move(working));
    const auto self = weak.lock();
    if (!self)
        co_return;
    if (self->context_.preview)
        self->context_.preview->scheduleHudHide();
    if (!marks || self->editorIsGone())
        co_return;
    if (marks->empty()) {
        showToast(self->context_, QStringLiteral("No marks came back"), EditorIcon::aiMarks,
                  symbolName(EditorIcon::aiMarks));
        co_return;
    }
    self->context_.store->apply([marks = *marks, words](const EditProject& project) {
        return YDVideoEditModel::applyingEmphasis(project, marks, words);
    });
    self->play(VideoFeel::done);
}

// MARK: find and replace

bool CaptionEditing::replaceAll(const QString& find, const QString& replacement)
{
    if (!context_.store)
        return false;
    auto [replaced, count] = YDVideoEditModel::replacingWords(context_.store->project(), find, replacement);
    if (count < 1) {
        showToast(context_, QStringLiteral("No words match"), EditorIcon::search, QStringLiteral("magnifyingglass"));
        return false;
    }
    context_.store->apply([replaced = std::move(replaced)](const EditProject&) { return replaced; });
    showToast(context_,
              count == 1 ? QStringLiteral("Replaced 1 word") : QStringLiteral("Replaced %1 words").arg(count),
              EditorIcon::done, QStringLiteral("checkmark"));
    return true;
}

void CaptionEditing::setWordHidden(const YDVideoEditModel::TimelineWord& word, bool hidden)
{
    const auto host = host_.lock();
    if (!host)
        return;
    const QUuid source = word.source;
    const int index = word.wordIndex;
    host->applyChange(
        [source, index, hidden](const EditProject& project) {
            return YDVideoEditModel::editWord(project, source, index, [hidden](YDVideoEditModel::EditWord& w) {
                w.hidden = hidden;
            });
        },
        false);
}

// MARK: the word menu

QMenu* CaptionEditing::wordMenu(const YDVideoEditModel::TimelineWord& word, bool isFirst,
                                std::vector<YDVideoEditModel::TimelineWord> lineWords,
                                std::function<void()> afterChange, QWidget* parent)
{
    auto* menu = new QMenu(word.text, parent);
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [weak, menu, word, isFirst, lineWords = std::move(lineWords), afterChange = std::move(afterChange)] {
                         if (const auto self = weak.lock())
                             self->fillWordMenu(menu, word, isFirst, lineWords, afterChange);
                     });
    fillWordMenu(menu, word, isFirst, {}, {});
    return menu;
}

void CaptionEditing::fillWordMenu(QMenu* menu, const YDVideoEditModel::TimelineWord& word, bool isFirst,
                                  const std::vector<YDVideoEditModel::TimelineWord>& lineWords,
                                  const std::function<void()>& afterChange)
{
    using YDVideoEditModel::EditWord;
    using YDVideoEditModel::WordEmphasis;
    menu->clear();
    menu->setTitle(word.text);
    YDVideoEditModel::EditWord current = word.word;
    if (context_.store)
        if (const auto* words = context_.store->project().transcripts.find(word.source);
            words && word.wordIndex >= 0 && std::size_t(word.wordIndex) < words->size())
            current = (*words)[std::size_t(word.wordIndex)];

    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    const QUuid source = word.source;
    const int index = word.wordIndex;
    const auto icon = [](const char* symbol) {
        const QImage image = ui::systemSymbolImage(QString::fromLatin1(symbol), 14);
        return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    };
    const auto add = [&](QMenu* into, const QString& title, const QIcon& image, EditorStore::Step step) {
        QAction* action = into->addAction(image, title);
        QObject::connect(action, &QAction::triggered, action, [weak, step = std::move(step), afterChange] {
            if (const auto self = weak.lock())
                self->applyWordChange(step, afterChange);
        });
        return action;
    };
    const auto change = [source, index](std::function<void(EditWord&)> edit) -> EditorStore::Step {
        return [source, index, edit = std::move(edit)](const EditProject& project) {
            return YDVideoEditModel::editWord(project, source, index, edit);
        };
    };

    if (isVisible(VideoEditorFeatures::wordStyles)) {
        const bool hidden = current.hidden;
        add(menu, hidden ? QStringLiteral("Show word") : QStringLiteral("Hide word"),
            icon(hidden ? "eye" : "eye.slash"), change([hidden](EditWord& w) { w.hidden = !hidden; }));
    }
    if (isVisible(VideoEditorFeatures::superEmphasis)) {
        const bool isSuper = current.emphasis == WordEmphasis::super;
        add(menu, isSuper ? QStringLiteral("Normal size") : QStringLiteral("Supersize"),
            icon("textformat.size.larger"), change([](EditWord& w) {
                w.emphasis = w.emphasis == WordEmphasis::super ? std::nullopt
                                                                : std::optional<WordEmphasis>(WordEmphasis::super);
            }));
    }
    if (isVisible(VideoEditorFeatures::wordStyles)) {
        QMenu* colours = menu->addMenu(icon("paintpalette"), QStringLiteral("Colour"));
        add(colours, QStringLiteral("The look's colour"), QIcon(), change([](EditWord& w) { w.color.reset(); }));
        for (const CaptionColor& colour : CaptionColor::swatches()) {
            const auto dot = swatchImage(colour.hex, menu->devicePixelRatioF());
            add(colours, colour.name, dot ? QIcon(QPixmap::fromImage(*dot)) : QIcon(),
                change([hex = colour.hex](EditWord& w) { w.color = hex; }));
        }
    }
    if (isVisible(VideoEditorFeatures::captionEmoji)) {
        QMenu* emoji = menu->addMenu(icon("face.smiling"), QStringLiteral("Emoji"));
        add(emoji, QStringLiteral("No emoji"), QIcon(), change([](EditWord& w) { w.emoji.reset(); }));
        for (const char* choice : {"\U0001F525", "\u2728", "\U0001F60D", "\U0001F440", "\U0001F4AF", "\u2705",
                                   "\U0001F602", "\U0001F64C"}) {
            const QString text = QString::fromUtf8(choice);
            add(emoji, text, QIcon(), change([text](EditWord& w) { w.emoji = text; }));
        }
    }
    if (isVisible(VideoEditorFeatures::wordStyles)) {
        if (isFirst) {
            const auto first = lineWords.empty() ? word : lineWords.front();
            add(menu, QStringLiteral("Join with the caption before"), icon("arrow.uturn.left"),
                [first](const EditProject& project) {
                    return YDVideoEditModel::setWordLineBreak(project, first.source, first.wordIndex,
                                                              YDVideoEditModel::WordLineBreak::never);
                });
        } else {
            add(menu, QStringLiteral("New caption from here"), icon("return"), [source, index](const EditProject& project) {
                return YDVideoEditModel::setWordLineBreak(project, source, index, YDVideoEditModel::WordLineBreak::force);
            });
        }
        QMenu* timing = menu->addMenu(icon("clock"), QStringLiteral("Timing"));
        for (const auto& nudge : {std::pair{QStringLiteral("A little earlier"), -0.05},
                                  std::pair{QStringLiteral("A little later"), 0.05}}) {
            const double delta = nudge.second;
            add(timing, nudge.first, QIcon(), [source, index, delta](const EditProject& project) {
                return YDVideoEditModel::shiftWord(project, source, index, delta);
            });
        }
    }
}

void CaptionEditing::applyWordChange(const EditorStore::Step& step, const std::function<void()>& afterChange)
{
    if (const auto host = host_.lock())
        host->applyChange(step, false);
    replayPreviewLoop();
    if (afterChange)
        afterChange();
}

void CaptionEditing::replayPreviewLoop()
{
    if (!previewState_ || !context_.playback || !context_.playback->loop())
        return;
    context_.playback->seek(context_.playback->loop()->lowerBound, true);
    context_.playback->play();
}

// MARK: saved looks

void CaptionEditing::saveLook(const QString& typedName)
{
    const auto host = host_.lock();
    if (!host || !context_.store)
        return;
    const QString name = firstCharacters(typedName, 60);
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
    if (!importedFonts_)
        importedFonts_ = context_.configuration.fonts;
    return *importedFonts_;
}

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
    const QString family =
        YDVideoEditorCore::CaptionFonts::font(YDVideoEditModel::CaptionFontID::custom(font), 12).family();
    co_return family.isEmpty() ? name : family;
}

runtime::Task<void> CaptionEditing::importFont(std::function<void(const YDVideoEditModel::EditCaptions&)> completion)
{
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    const std::optional<QUuid> font = co_await askForFont();
    auto self = weak.lock();
    if (!self || !font || self->editorIsGone())
        co_return;
    // Not held while the file comes: the editor may close meanwhile.
    runtime::Task<QString> loading = self->loadImportedFont(*font);
    self.reset();
    std::optional<QString> name;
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
    self->importedFonts();
    const bool known = std::any_of(self->importedFonts_->begin(), self->importedFonts_->end(),
                                   [&](const ImportedCaptionFont& f) { return f.id == *font; });
    if (!known)
        self->importedFonts_->push_back(ImportedCaptionFont{*font, *name});
    auto captions = self->context_.store->project().captions;
    captions.look.font = YDVideoEditModel::CaptionFontID::custom(*font);
    self->context_.store->apply(
        [captions](const EditProject& project) { return YDVideoEditModel::setCaptions(project, captions); });
    if (completion)
        completion(self->context_.store->project().captions);
}

} // namespace YDVideoEditor
