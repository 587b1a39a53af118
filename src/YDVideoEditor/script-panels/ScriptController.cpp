/*
 * Connects the script panel to the project, the takes and the playback. Gestures arrive as line,
 * choice or take ids from the panel's callbacks, are checked against the current project, change
 * it through the host or the takes controller, and end by moving the playhead and announcing the
 * result. When a gesture can't be carried out, the panel is refreshed instead, so it shows the
 * project as it is. content_ is the state that ties this together: it is set by makePanel, cleared
 * when its panel is dismissed, and refresh and followPlayhead do nothing without it.
 */
#include "YDVideoEditor/script-panels/ScriptController.h"

#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/playback/PreviewPipeline.h"
#include "YDVideoEditor/script-panels/ScriptPanelViews.h"
#include "YDVideoEditor/script-panels/TakesController.h"
#include "YDVideoEditor/panels/TextsAndImages.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/edits/LineCuts.h"
#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/player/Player.h"
#include "platform/runtime/Executor.h"
#include "platform/ui/Accessibility.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::ScriptRow;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

namespace {

// Builds the rows afresh from the project on each call, so a row found before an edit must be
// looked up again after it. Empty when the line has no row.
std::optional<ScriptRow> rowOf(const EditProject& project, const QUuid& lineID)
{
    for (auto& row : YDVideoEditModel::scriptRows(project))
        if (row.id() == lineID)
            return row;
    return std::nullopt;
}

bool isLive(const EditorContext& context)
{
    return !context.store->didClose() && !context.store->isDead();
}

} // namespace

ScriptController::ScriptController(EditorContext context, EditorSheetHost* sheets,
                                   std::shared_ptr<TakesController> takes,
                                   std::shared_ptr<TextsAndImages> textsAndImages)
    : context_(std::move(context)), sheets_(sheets), takes_(std::move(takes)),
      textsAndImages_(std::move(textsAndImages))
{
}

ScriptController::~ScriptController() = default;

void ScriptController::pause() const { PanelTransport::pause(context_); }

// Needs the script feature and at least one line whose source has a non-empty transcript. Whether
// that line is cut makes no difference.
bool ScriptController::hasScript() const
{
    if (!context_.configuration.effectiveFeatures().contains(VideoEditorFeatures::script))
        return false;
    const EditProject& project = context_.store->project();
    for (const auto& line : project.lines) {
        const auto* words = project.transcripts.find(line.source);
        if (words && !words->empty())
            return true;
    }
    return false;
}

std::optional<QString> ScriptController::overlayName(const QUuid& overlay) const
{
    if (!context_.library)
        return std::nullopt;
    const auto& names = context_.library->overlayNames();
    const auto found = names.find(overlay);
    return found != names.end() ? std::optional(found->second) : std::nullopt;
}

// MARK: - Panel

void ScriptController::open()
{
    if (!hasScript())
        return;
    // Settles a change still in progress before makePanel reads the project to fill the rows.
    context_.store->commitInteractiveChange();
    EditorPanelController* panel = makePanel();
    if (sheets_)
        sheets_->show(panel);
}

EditorPanelController* ScriptController::makePanel()
{
    std::weak_ptr<ScriptController> weak = weak_from_this();
    auto content = std::make_shared<ScriptPanelContent>(context_.theme, [weak](const QUuid& overlay) {
        auto self = weak.lock();
        return self ? self->overlayName(overlay) : std::nullopt;
    });
    auto* panel = new EditorPanelController(QStringLiteral("Script"), std::nullopt, context_.theme, {});
    panel->setRowSpacing(0);
    panel->showsTimeline = false;
    panel->minimumPreviewShare = 0.27;
    content->panel = panel;
    content->onToggle = [weak](const QUuid& line) {
        if (auto self = weak.lock())
            self->lineTapped(line);
    };
    content->onAddOverlay = [weak](const QUuid& line) {
        if (auto self = weak.lock())
            self->addSpokenOverlay(line);
    };
    content->onSwipe = [weak](const QUuid& choice, const QUuid& take) {
        if (auto self = weak.lock())
            self->takeSwiped(choice, take);
    };
    // The panel's callbacks hold the content weakly, so they don't keep it alive after content_
    // lets go of it.
    std::weak_ptr<ScriptPanelContent> weakContent = content;
    panel->onAppear = [weakContent] {
        if (auto c = weakContent.lock())
            c->scrollToCurrent();
    };
    panel->onDismiss = [weak, weakContent] {
        auto self = weak.lock();
        // A panel may be dismissed after a newer one has been made. Comparing the contents keeps
        // the late dismissal from clearing the newer panel's content.
        if (self && self->content_ == weakContent.lock())
            self->content_.reset();
    };
    content_ = content;
    static const std::vector<YDVideoEditModel::TakeChoice> none;
    content->update(context_.store->project(), takes_ ? takes_->choices() : none, currentTime());
    return panel;
}

void ScriptController::refresh()
{
    if (!content_)
        return;
    static const std::vector<YDVideoEditModel::TakeChoice> none;
    // The update tells whether anything changed; if not, the panel is neither resized nor
    // scrolled, which leaves the reader's scroll position alone.
    if (!content_->update(context_.store->project(), takes_ ? takes_->choices() : none, currentTime()))
        return;
    if (EditorPanelController* panel = content_->panel) {
        if (sheets_ && sheets_->activePanel() == panel)
            sheets_->fit(panel);
        content_->scrollToCurrent();
    }
}

void ScriptController::followPlayhead(double time)
{
    if (!content_)
        return;
    // A row comes back only when there is one to reveal; a null result leaves the scroll position
    // as it is.
    if (ScriptLineRow* row = content_->setCurrent(time))
        if (content_->panel)
            content_->panel->scrollToReveal(row);
}

double ScriptController::currentTime() const
{
    const auto& playback = context_.playback;
    // With no item to play, the timeline's playhead is the only position to go by.
    if (!playback || !playback->item)
        return context_.timeline ? context_.timeline->playheadTime() : 0;
    // During a seek the player may still report the old position, so the target wins: a seek from
    // 2 to 8 counts as 8 at once.
    if (playback->isSeeking() && playback->lastTarget())
        return *playback->lastTarget();
    const double now = playback->player() ? playback->player()->currentTime().seconds() : 0;
    return std::isfinite(now) ? now : 0;
}

// MARK: - Gestures

void ScriptController::lineTapped(const QUuid& lineID)
{
    const auto row = rowOf(context_.store->project(), lineID);
    if (!row) {
        refresh();
        return;
    }
    // A kept line passes its start as the place to land after the cut. For a restore the 0 is not
    // used, since toggleLine then starts from the current time.
    if (row->state.isKept())
        toggleLine(lineID, row->state.playing->lowerBound, false);
    else
        toggleLine(lineID, 0, true);
}

// Returns true only if the project changed. Without a host nothing is attempted, and after a
// refused change playback stays paused but the playhead doesn't move.
bool ScriptController::toggleLine(const QUuid& lineID, double keptStart, bool restores)
{
    auto screen = host.lock();
    if (!screen) {
        refresh();
        return false;
    }
    pause();
    const auto makeID = [] { return QUuid::createUuid(); };
    // The step captures copies, including the id behind the lineID reference, so it doesn't depend
    // on the caller's variables.
    const bool changed = screen->applyChange(
        [=](const EditProject& p) {
            return restores ? YDVideoEditModel::restoreLine(p, lineID, makeID)
                            : YDVideoEditModel::cutLine(p, lineID, makeID);
        },
        false);
    if (!changed) {
        refresh();
        return false;
    }
    playFeel(context_, VideoFeel::cut);
    // The fallback target is where the cut line used to start, or the current time for a restore.
    // The row is then looked up in the changed project, and if the line is kept its new start
    // wins: a line restored at 6.5 moves the playhead to 6.5.
    double target = restores ? currentTime() : keptStart;
    const EditProject& project = context_.store->project();
    if (const auto row = rowOf(project, lineID); row && row->state.isKept())
        target = row->state.playing->lowerBound;
    seekToLine(project, target);
    announceRow(lineID, restores ? QStringLiteral("Restored") : QStringLiteral("Cut"));
    return true;
}

// With no panel open the row is null, and the spoken text is still announced.
void ScriptController::announceRow(const QUuid& lineID, const QString& text) const
{
    QWidget* rowView = content_ ? content_->rowFor(lineID) : nullptr;
    ui::postAccessibilityNotification(ui::AccessibilityNotification::layoutChanged, rowView);
    announceForAccessibility(text);
}

void ScriptController::takeSwiped(const QUuid& choiceID, const QUuid& takeID)
{
    if (!takes_ || !takes_->swapTake(takeID, choiceID)) {
        refresh();
        return;
    }
    // The choices are read after the swap, so the range below belongs to the take that plays now.
    // If the choice is gone there is no line to seek to or announce.
    const auto& choices = takes_->choices();
    const auto choice = std::find_if(choices.begin(), choices.end(), [&](const auto& c) { return c.id == choiceID; });
    if (choice == choices.end()) {
        refresh();
        return;
    }
    if (const auto range = takes_->playingRange(*choice))
        seekToLine(context_.store->project(), range->lowerBound);
    announceRow(choice->line, QStringLiteral("Take swapped"));
}

void ScriptController::addSpokenOverlay(const QUuid& lineID)
{
    const EditProject& project = context_.store->project();
    const auto line = std::find_if(project.lines.begin(), project.lines.end(),
                                   [&](const auto& l) { return l.id == lineID; });
    // Only a line that is still cut as a spoken overlay qualifies; the panel may have been drawn
    // before the line changed.
    if (line == project.lines.end() || line->cut != LineCutReason::spokenOverlay || !textsAndImages_) {
        refresh();
        return;
    }
    pause();
    // A cut line doesn't play, so the project works out the time it belongs to; the current time
    // stands in when there is none.
    const double time = project.cutLineTime(*line).value_or(currentTime());
    std::optional<QString> suggestion;
    if (line->spokenOverlay)
        suggestion = line->spokenOverlay->asked;
    // The lambda captures nothing and takes its values as parameters. Parameters are kept in the
    // coroutine for its whole run, while captures would die with the temporary lambda at the first
    // suspension.
    runtime::spawn(runtime::mainExecutor(),
                   [](std::weak_ptr<ScriptController> weak, std::optional<QString> suggestion,
                      double time) -> runtime::Task<void> {
                       // Started while held, awaited once let go: neither this controller
                       // nor the overlays stay alive for the host's answer.
                       runtime::Task<std::optional<YDVideoEditModel::EditImage>> adding;
                       if (auto self = weak.lock(); self && self->textsAndImages_)
                           adding = self->textsAndImages_->addPickedImage(time, suggestion);
                       if (!adding.valid())
                           co_return;
                       const auto image = co_await std::move(adding);
                       auto self = weak.lock();
                       // No image means nothing was added, so there is no seek and no
                       // announcement.
                       if (!image || !self)
                           co_return;
                       self->showTime(image->start);
                       announceForAccessibility(QStringLiteral("Overlay added"));
                   }(weak_from_this(), suggestion, time));
}

// Gathers the overlay ids the lines refer to and refreshes once their names are loaded, since
// overlayName only looks in the names the library already holds.
void ScriptController::loadSpokenOverlayNames()
{
    std::vector<QUuid> ids;
    for (const auto& line : context_.store->project().lines)
        if (line.spokenOverlay && line.spokenOverlay->overlay)
            ids.push_back(*line.spokenOverlay->overlay);
    if (ids.empty() || !context_.library)
        return;
    runtime::spawn(runtime::mainExecutor(),
                   [](std::weak_ptr<ScriptController> weak, std::shared_ptr<EditorMediaLibrary> library,
                      std::vector<QUuid> ids) -> runtime::Task<void> {
                       co_await library->loadOverlayNames(std::move(ids));
                       auto self = weak.lock();
                       // The editor may have closed during the wait, even if this controller is
                       // still held elsewhere.
                       if (self && isLive(self->context_))
                           self->refresh();
                   }(weak_from_this(), context_.library, std::move(ids)));
}

// MARK: - Seeking

void ScriptController::seekToLine(const EditProject& project, double time)
{
    const double duration = YDVideoEditModel::timeline(project).duration;
    // Keeps the target inside the edit: with a duration of 10, a time of 12 becomes 10 and -1
    // becomes 0.
    const double t = std::min(std::max(time, 0.0), duration);
    auto screen = host.lock();
    PreviewPipeline* pipeline = screen ? screen->pipeline() : nullptr;
    // While media is loading, the seek waits for the load to finish and the host's jump is
    // skipped.
    if (pipeline && pipeline->isLoadingMedia() && pipeline->loadTask()) {
        runtime::spawn(runtime::mainExecutor(),
                       [](std::weak_ptr<ScriptController> weak, runtime::TaskHandle<void> load, EditProject project,
                          double t) -> runtime::Task<void> {
                           try {
                               co_await load.value();
                           } catch (...) {
                               // A failed load still ends the wait; the checks below decide.
                           }
                           auto self = weak.lock();
                           // The time was worked out for the project as it was before the wait. If
                           // the project has been edited since, that time may fall in another
                           // line, so it is dropped.
                           if (self && isLive(self->context_) && self->context_.store->project() == project)
                               self->showTime(t);
                       }(weak_from_this(), *pipeline->loadTask(), project, t));
        return;
    }
    if (screen)
        screen->jump(t);
    showTime(t);
}

// Moves playback, timeline, transport and still frame to the time, but only when there is a host
// and the position is more than 0.01 away. From 5.004 a request for 5 seeks nothing.
void ScriptController::showTime(double time)
{
    const auto& playback = context_.playback;
    double now = 0;
    if (playback && playback->isSeeking() && playback->lastTarget())
        now = *playback->lastTarget();
    else if (playback && playback->player()) {
        now = playback->player()->currentTime().seconds();
        if (!std::isfinite(now))
            now = 0;
    }
    auto screen = host.lock();
    if (std::abs(now - time) > 0.01 && screen) {
        if (playback)
            playback->seek(time, true);
        if (context_.timeline)
            context_.timeline->setPlayheadTime(time);
        screen->refreshTransport();
        if (PreviewPipeline* pipeline = screen->pipeline())
            pipeline->showStillFrame();
    }
    // Runs even when no seek was needed, because the script's current row may still have to
    // change.
    followPlayhead(time);
}

} // namespace YDVideoEditor
