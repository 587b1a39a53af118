#include "YDVideoEditor/VideoEditorViewController.h"

#include "YDVideoEditor/EditorButton.h"
#include "YDVideoEditor/EditorCommands.h"
#include "YDVideoEditor/EditorContext.h"
#include "YDVideoEditor/EditorPreviewView.h"
#include "YDVideoEditor/EditorSaveChip.h"
#include "YDVideoEditor/EditorSaving.h"
#include "YDVideoEditor/EditorSheetHost.h"
#include "YDVideoEditor/EditorStatusViews.h"
#include "YDVideoEditor/EditorSuggestionCard.h"
#include "YDVideoEditor/EditorToastView.h"
#include "YDVideoEditor/EditorToolbar.h"
#include "YDVideoEditor/EditorTopBar.h"
#include "YDVideoEditor/TimelineHeaderView.h"
#include "YDVideoEditor/TimelineView.h"
#include "YDVideoEditor/Transport.h"
#include "edit-model/YDVideoEditModel/EditError.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
namespace YDVideoEditor {

QString videoLayerRefusalMessage(VideoLayerRefusal refusal)
{
    switch (refusal) {
    case VideoLayerRefusal::videosAtOnce:
        return QStringLiteral("Up to ") + QString::number(3) + QStringLiteral(" videos can show at once.");
    case VideoLayerRefusal::lockedVideo:
        return QStringLiteral("That video is locked while its background is removed");
    }
    return {};
}

using YDVideoEditModel::EditError;
using YDVideoEditModel::EditItemKind;
using YDVideoEditModel::EditProject;
using YDVideoEditorCore::VideoFeel;

namespace {

double aspectRatio(YDVideoEditModel::EditAspect aspect)
{
    switch (aspect) {
    case YDVideoEditModel::EditAspect::ratio9x16:
        return 0.5625;
    case YDVideoEditModel::EditAspect::ratio4x5:
        return 0.8;
    case YDVideoEditModel::EditAspect::ratio1x1:
        return 1.0;
    case YDVideoEditModel::EditAspect::ratio16x9:
        return 16.0 / 9.0;
    }
    return 0.5625;
}

bool isUnderWay(const std::function<std::optional<ClipCutoutState>(const QUuid&)>& states, const QUuid& id)
{
    if (!states)
        return false;
    const std::optional<ClipCutoutState> state = states(id);
    return state && state->isBusy();
}

} // namespace

// The screen as its parts' hosts see it; it holds the screen weakly, so a part that
// outlives the screen finds nothing to call.
class VideoEditorViewController::Bridge : public EditorSavingHost,
                                          public EditorCommandsHost,
                                          public EditorCommandParts,
                                          public EditorSheetSurroundings,
                                          public TransportParts {
public:
    explicit Bridge(VideoEditorViewController* screen) : screen(screen) {}
    QPointer<VideoEditorViewController> screen;

    // Saving.
    runtime::Task<void> save(EditProject project) override
    {
        QPointer<VideoEditorViewController> editor = screen;
        std::shared_ptr<VideoEditorDelegate> delegate = editor ? editor->delegate.lock() : nullptr;
        if (!delegate)
            throw NoOneToSaveTo();
        co_await delegate->videoEditorSave(*editor, std::move(project));
    }
    void reportDraft(const std::optional<EditProject>& draft) override
    {
        if (!screen)
            return;
        if (auto delegate = screen->delegate.lock())
            delegate->videoEditorDraftChanged(*screen, draft);
    }
    void discardDraft() override
    {
        if (!screen)
            return;
        if (auto delegate = screen->delegate.lock())
            delegate->videoEditorDidDiscardChanges(*screen);
    }
    void closeEditor() override
    {
        if (screen)
            screen->finishClose();
    }
    void requestClose() override
    {
        if (screen)
            screen->requestClose();
    }
    ui::ViewController* hostController() override { return screen; }
    std::optional<QString> title() const override { return screen ? screen->title() : std::nullopt; }

    // Commands.
    bool hasOpened() const override { return screen && screen->hasOpened_; }
    bool isFindingOriginals() const override { return false; }
    EditorTopBar* topBar() override { return screen ? screen->topBar_ : nullptr; }
    void startExport() override
    {
        if (screen)
            screen->openExport();
    }
    std::vector<QWidget*> keyViews() const override
    {
        std::vector<QWidget*> views;
        if (!screen)
            return views;
        views.push_back(screen->view());
        for (ui::ViewController* c = screen->presentedViewController(); c; c = c->presentedViewController())
            views.push_back(c->view());
        return views;
    }
    ui::ViewController* presentedViewController() const override
    {
        return screen ? screen->presentedViewController() : nullptr;
    }

    // What the commands drive.
    TimelineView* timeline() const { return screen ? screen->timeline_ : nullptr; }
    double pointsPerSecond() const override { return timeline() ? timeline()->pointsPerSecond : 0; }
    bool canZoomOut() const override { return timeline() && timeline()->canZoomOut(); }
    void setZoom(double pointsPerSecond) override
    {
        if (timeline())
            timeline()->setZoom(pointsPerSecond);
    }
    double playheadTime() const override { return timeline() ? timeline()->playheadTime() : 0; }
    void setPlayheadTime(double seconds) override
    {
        if (timeline())
            timeline()->setPlayheadTime(seconds);
    }
    bool hasActivePanel() const override { return screen && screen->sheets_ && screen->sheets_->activePanel(); }
    void closeActivePanel() override
    {
        if (hasActivePanel())
            screen->sheets_->closeActivePanel();
    }
    bool hasSafeZones() const override { return false; }
    std::optional<YDVideoEditModel::SafeZone::Platform> safeZonePlatform() const override { return std::nullopt; }
    void chooseSafeZone(std::optional<YDVideoEditModel::SafeZone::Platform>) override {}
    bool hasShowCuts() const override { return false; }
    bool canToggleShowCuts() const override { return false; }
    bool isShowingCuts() const override { return false; }
    void toggleShowCuts() override {}
    std::vector<QUuid> selectableClipIDs() const override
    {
        std::vector<QUuid> ids;
        if (screen)
            for (const auto& clip : screen->store_->project().clips)
                ids.push_back(clip.id);
        return ids;
    }
    void togglePlayback() override {}
    void stopPlayback() override {}
    void seekExact(double seconds) override { setPlayheadTime(seconds); }
    void followPlayhead(double) override {}

    // The sheet host's surroundings.
    bool isInlineCaptionEditing() const override { return false; }
    void setTimelineVisibleHeight(std::optional<double>) override {}
    void sheetLayoutChanged() override {}
    void refreshSelectionBar() override {}
    void refreshCaptionHint(double) override {}
    void previewCovered(bool) override {}

    // The transport. Without a player here, the playhead is the position.
    bool hasItem() const override { return false; }
    double position() const override { return playheadTime(); }
    double rate() const override { return 0; }
    void tickPlayback() override {}
    bool isInteracting() const override { return false; }
    void followPlayhead() override {}
    void fadePlayBadge(bool) override {}
    void setPreviewAccessibilityValue(const QString&) override {}
    void setPill(const std::optional<QString>&) override {}
    void followPlayheadInPreview(double) override {}
    void followPlayheadInScript(double) override {}
    void stopAlonePlayer() override {}
    void finishInlineCaptionEdit() override {}
    bool hasCutoutNeeds() const override { return false; }
    std::optional<TransportWork> cutoutWork(const QUuid& itemID) const override
    {
        if (!screen || !screen->cutoutState)
            return std::nullopt;
        const auto state = screen->cutoutState(itemID);
        if (!state || !state->isBusy())
            return std::nullopt;
        return TransportWork{state->phase == ClipCutoutState::Phase::paused ? TransportWork::Kind::paused
                                                                            : TransportWork::Kind::working,
                             state->fraction};
    }

    struct NoOneToSaveTo : std::exception {
        const char* what() const noexcept override { return "No one to save to"; }
    };
};

VideoEditorViewController::VideoEditorViewController(VideoEditorConfiguration configuration)
    : configuration_(std::move(configuration)),
      theme_{configuration_.appearance, configuration_.haptics},
      store_(std::make_shared<EditorStore>(configuration_.project, configuration_.sources, configuration_.features))
{
    bridge_ = std::make_shared<Bridge>(this);
    QPointer<VideoEditorViewController> self = this;
    store_->editorIsGone = [self] { return self.isNull(); };
}

VideoEditorViewController::~VideoEditorViewController()
{
    if (store_)
        store_->onChange = nullptr;
}

void VideoEditorViewController::setTitle(std::optional<QString> title)
{
    title_ = std::move(title);
    if (topBar_ && topBar_->saveChip()) {
        topBar_->saveChip()->name = title_.value_or(QString());
        topBar_->saveChip()->refresh();
    }
}

EditProject VideoEditorViewController::project() const { return store_->stored(); }

bool VideoEditorViewController::isClosedOrGone() const { return store_->isDead(); }

EditProject VideoEditorViewController::limitedProject() const
{
    return store_->project().limitedToFeatures(configuration_.features);
}

EditorCommands* VideoEditorViewController::commands()
{
    if (!commands_ && context_)
        commands_ = std::make_shared<EditorCommands>(*context_, toolsBar_, transport_, bridge_, bridge_);
    return commands_.get();
}

// MARK: View

void VideoEditorViewController::loadView()
{
    ui::ViewController::loadView();
    view()->installEventFilter(this);
}

void VideoEditorViewController::viewDidLoad()
{
    viewLoaded_ = true;
    if (auto* root = dynamic_cast<ui::View*>(view()))
        root->setBackgroundColor(theme_.appearance.colors.background);
    buildViews();
    setTitle(configuration_.title);
    wireCallbacks();
    saving_->noteOpened();
    refreshAll();
    // Without a media pipeline here, the edit counts as opened once its views exist.
    markOpened();
    if (!configuration_.keyCommands.empty()) {
        for (QAction* action : commands()->keyCommands())
            view()->addAction(action);
        commands_->takeKeysFirst(view());
    }
    placeFrames();
}

void VideoEditorViewController::buildViews()
{
    QWidget* root = view();
    const auto features = configuration_.effectiveFeatures();
    using F = YDVideoEditModel::VideoEditorFeatures;
    timeline_ = new TimelineView(theme_, root);
    topBar_ = new EditorTopBar(theme_, root);
    topBar_->setUp(configuration_.title, features.contains(F::feedback), features.contains(F::recut));
    preview_ = new EditorPreviewView(theme_, root);
    toast_ = new EditorToastView(theme_, root, clock ? clock : runtime::continuousClock());
    toast_->setUp();
    context_ = std::make_unique<EditorContext>(EditorContext{configuration_, theme_, store_, nullptr, nullptr, timeline_,
                                                             preview_, toast_, EditorHostAsks{this, store_}, {}, {}});
    inspector_ = new EditorInspectorView(theme_, root);
    inspector_->hide();
    toolsBar_ = new EditorToolbar(theme_, root);
    toolsBar_->setUp();
    sheets_ = std::make_unique<EditorSheetHost>(*context_, this, topBar_, inspector_, toolsBar_, bridge_.get());
    loadingView_ = new EditorLoadingView(theme_, root);
    loadingView_->setUp();
    suggestionCard_ = new EditorSuggestionCard(theme_, root);
    suggestionCard_->hide();
    timelineHeader_ = new TimelineHeaderView(theme_);
    timelineSection_ = new ui::View(root);
    timelineSection_->hide();
    timelineHeader_->setParent(timelineSection_);
    timelineHeader_->setUp();
    saving_ = std::make_shared<EditorSaving>(*context_, topBar_, bridge_, clock ? clock : runtime::continuousClock());
    buildControlBar();
    transport_ = std::make_shared<Transport>(*context_, timeLabel_, playButton_, bridge_);

    // Stacking: later views lie above earlier ones.
    for (QWidget* w : std::initializer_list<QWidget*>{topBar_, preview_, controlBar_, timeline_, timelineSection_,
                                                      toolsBar_, inspector_, suggestionCard_, toast_, loadingView_})
        w->raise();
}

void VideoEditorViewController::buildControlBar()
{
    controlBar_ = new ui::View(view());
    timeLabel_ = new ui::Label(QString(), controlBar_);
    timeLabel_->setFont(theme_.uiFont(13, QFont::Medium));
    timeLabel_->setTextColor(theme_.appearance.colors.textSecondary);
    timeLabel_->setAccessibilityLabel(QStringLiteral("Time"));
    const auto makeButton = [this](EditorIcon icon, double points, const char* fallback, ui::SymbolWeight weight,
                                   const QString& label, ui::Color foreground) {
        auto* button = new EditorButton(controlBar_);
        EditorButton::Configuration look;
        look.image = theme_.image(icon, points, QString::fromLatin1(fallback), weight);
        look.imagePoints = points;
        look.foreground = foreground;
        button->setConfiguration(look);
        button->setAccessibilityLabel(label);
        return button;
    };
    const auto& colors = theme_.appearance.colors;
    playButton_ = makeButton(EditorIcon::play, 20, "play.fill", ui::SymbolWeight::semibold, QStringLiteral("Play"),
                             colors.textPrimary);
    fitButton_ = makeButton(EditorIcon::fitTimeline, 17, "arrow.left.and.right.square", ui::SymbolWeight::regular,
                            QStringLiteral("Fit timeline"), colors.textSecondary);
    undoButton_ = makeButton(EditorIcon::undo, 17, "arrow.uturn.backward", ui::SymbolWeight::medium,
                             QStringLiteral("Undo"), colors.textPrimary);
    redoButton_ = makeButton(EditorIcon::redo, 17, "arrow.uturn.forward", ui::SymbolWeight::medium,
                             QStringLiteral("Redo"), colors.textPrimary);
    // Enabled history buttons read primary, disabled ones tertiary.
    for (EditorButton* button : {undoButton_, redoButton_}) {
        button->configurationUpdateHandler = [primary = colors.textPrimary,
                                              tertiary = colors.textTertiary](EditorButton& b) {
            auto look = b.configuration();
            look.foreground = b.isEnabled() ? primary : tertiary;
            b.setConfiguration(look);
        };
    }
    QPointer<VideoEditorViewController> self = this;
    fitButton_->addAction(ui::ControlEvent::primaryActionTriggered, [self] {
        if (!self)
            return;
        if (self->theme_.haptics)
            self->theme_.haptics->play(VideoFeel::step);
        self->timeline_->zoomToFit();
    });
    undoButton_->addAction(ui::ControlEvent::primaryActionTriggered, [self] {
        if (self)
            self->undo();
    });
    redoButton_->addAction(ui::ControlEvent::primaryActionTriggered, [self] {
        if (self)
            self->redo();
    });
}

void VideoEditorViewController::wireCallbacks()
{
    QPointer<VideoEditorViewController> self = this;
    const auto guarded = [self](void (VideoEditorViewController::*member)()) {
        return [self, member] {
            if (self)
                (self.data()->*member)();
        };
    };
    topBar_->onClose = guarded(&VideoEditorViewController::requestClose);
    topBar_->onSave = guarded(&VideoEditorViewController::saveFromTopBar);
    topBar_->onExport = guarded(&VideoEditorViewController::openExport);
    topBar_->onTitle = [self] {
        if (!self)
            return;
        if (auto delegate = self->delegate.lock())
            delegate->videoEditorDidTapTitle(*self);
    };
    loadingView_->onClose = guarded(&VideoEditorViewController::closeFromLoading);
    store_->onChange = [self](const EditorStoreChange& change) {
        if (self)
            self->storeDidChange(change);
    };
}

void VideoEditorViewController::refreshAll()
{
    const double aspect = aspectRatio(store_->project().aspect);
    if (preview_->aspect() != aspect)
        preview_->setAspect(aspect);
    timeline_->reload(limitedProject(), store_->selection());
    refreshHistoryButtons();
    saving_->refresh();
    transport_->refresh();
}

void VideoEditorViewController::refreshHistoryButtons()
{
    undoButton_->setEnabled(store_->history().canUndo());
    redoButton_->setEnabled(store_->history().canRedo());
}

void VideoEditorViewController::viewDidAppear(bool)
{
    if (isClosedOrGone())
        return;
    if (configuration_.keyCommands.empty() || !view()->window())
        return;
    if (!commands()->textInputHasFocus())
        view()->setFocus(Qt::OtherFocusReason);
}

void VideoEditorViewController::viewDidDisappear(bool)
{
    if (presentedViewController())
        return;
    stopPlayback();
}

bool VideoEditorViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layoutNow();
    // A bound key that reached the view unhandled (the window delivered it to the focus
    // widget, which let it pass) runs its binding, as the window's shortcut would.
    if (watched == view() && event->type() == QEvent::KeyPress && commands_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        if (!commands_->textInputHasFocus()) {
            for (QAction* action : commands_->keyCommands()) {
                if (action->shortcut() == pressed && action->isEnabled()) {
                    action->trigger();
                    return true;
                }
            }
        }
    }
    return ui::ViewController::eventFilter(watched, event);
}

// MARK: Layout

EditorLayout::WideFrames VideoEditorViewController::columnFrames(const QRectF& bounds, const QMarginsF& safe)
{
    using Item = EditorLayout::Item;
    EditorLayout::WideFrames f;
    const double w = bounds.width();
    const double top = bounds.top() + safe.top();
    const double safeBottom = bounds.bottom() - safe.bottom();
    f[Item::topBar] = QRectF(bounds.left(), top, w, 48);
    // The toolbar's top is pinned 72 above the safe bottom; the timeline sits on it (750).
    const double toolbarTop = safeBottom - 72;
    f[Item::timeline] = QRectF(bounds.left(), toolbarTop - 214, w, 214);
    f[Item::controlBar] = QRectF(bounds.left(), toolbarTop - 214 - 44, w, 44);
    const double previewTop = f[Item::topBar].bottom() + 6;
    const double previewBottom = f[Item::controlBar].top() - 4;
    f[Item::preview] = QRectF(bounds.left() + 16, previewTop, w - 32, std::max(0.0, previewBottom - previewTop));
    f[Item::toast] = QRectF(bounds.left() + w / 2, f[Item::timeline].top() - 10, 0, 0);
    f[Item::bottomPanelGuide] = QRectF(bounds.left() + 12, safeBottom - 8, w - 24, 0);
    return f;
}

void VideoEditorViewController::layoutNow()
{
    if (!viewLoaded_)
        return;
    const EditorLayout::Kind wanted = EditorLayout::forWidth(view()->width());
    if (wanted != layout_)
        applyLayout(wanted);
    placeFrames();
}

void VideoEditorViewController::applyLayout(EditorLayout::Kind kind)
{
    sheets_->hide();
    layout_ = kind;
    sheets_->layout = kind;
    sheets_->panelsChanged();
    if (kind == EditorLayout::Kind::wide) {
        inspector_->show();
        timelineSection_->show();
        timeline_->setParent(timelineSection_);
        timeline_->show();
        toolsBar_->setParent(inspector_->toolSlot());
        toolsBar_->setStyle(EditorToolbar::Style::grid);
        toolsBar_->show();
        timeline_->setPlayheadMode(TimelinePlayheadMode::moving(68));
    } else {
        inspector_->hide();
        timelineSection_->hide();
        timeline_->setParent(view());
        timeline_->show();
        toolsBar_->setParent(view());
        toolsBar_->setStyle(EditorToolbar::Style::bar);
        toolsBar_->show();
        toolsBar_->stackUnder(suggestionCard_);
        timeline_->setPlayheadMode(TimelinePlayheadMode::centred());
    }
    placeFrames();
    if (kind == EditorLayout::Kind::wide && !hasFittedWide_ && !store_->project().clips.empty()) {
        hasFittedWide_ = true;
        timeline_->zoomToFit();
    }
    sheets_->panelsChanged();
}

void VideoEditorViewController::placeFrames()
{
    using Item = EditorLayout::Item;
    const QRectF bounds(0, 0, view()->width(), view()->height());
    const QMarginsF safe;
    ui::setFrame(loadingView_, bounds);
    if (layout_ == EditorLayout::Kind::column) {
        const auto f = columnFrames(bounds, safe);
        ui::setFrame(topBar_, f.at(Item::topBar));
        ui::setFrame(preview_, f.at(Item::preview));
        ui::setFrame(controlBar_, f.at(Item::controlBar));
        ui::setFrame(timeline_, f.at(Item::timeline));
        ui::setFrame(toolsBar_, QRectF(0, f.at(Item::timeline).bottom(), bounds.width(),
                                       bounds.height() - f.at(Item::timeline).bottom()));
    } else {
        const auto records = EditorLayout::wideConstraints({.hasCloudCopyNote = false, .hasCutsHeader = false});
        const auto f = EditorLayout::wideFrames(records, bounds, safe);
        ui::setFrame(topBar_, f.at(Item::topBar));
        ui::setFrame(preview_, f.at(Item::preview));
        ui::setFrame(controlBar_, f.at(Item::controlBar));
        ui::setFrame(inspector_, f.at(Item::inspector));
        const QRectF section = f.at(Item::timelineSection);
        ui::setFrame(timelineSection_, section);
        ui::setFrame(timelineHeader_, QRectF(0, 0, section.width(), 44));
        ui::setFrame(timeline_, QRectF(0, 44, section.width(), std::max(0.0, section.height() - 44)));
        if (QWidget* slot = inspector_->toolSlot())
            ui::setFrame(toolsBar_, QRectF(0, 0, slot->width(), slot->height()));
        timelineHeader_->update(*timeline_);
    }
    const QRectF card = preview_->geometry();
    ui::setFrame(suggestionCard_, QRectF(card.left() + 12, card.bottom() - 12 - 96, card.width() - 24, 96));
    placeControlBar();
}

void VideoEditorViewController::placeControlBar()
{
    const double w = controlBar_->width();
    const double h = controlBar_->height();
    const double mid = h / 2;
    const QSizeF time = timeLabel_->sizeHint();
    if (layout_ == EditorLayout::Kind::column) {
        ui::setFrame(playButton_, QRectF(w / 2 - 24, mid - 22, 48, 44));
        ui::setFrame(timeLabel_, QRectF(18, mid - time.height() / 2, std::min(time.width(), w / 2 - 24 - 18),
                                        time.height()));
        // Undo, redo, fit from the trailing edge; 38 each.
        double x = w - 8 - 3 * 38;
        for (EditorButton* b : {undoButton_, redoButton_, fitButton_}) {
            ui::setFrame(b, QRectF(x, mid - 22, 38, 44));
            x += 38;
        }
    } else {
        ui::setFrame(undoButton_, QRectF(20, mid - 22, 38, 44));
        ui::setFrame(redoButton_, QRectF(58, mid - 22, 38, 44));
        // Play and time together are centred.
        const double group = 36 + 12 + time.width();
        const double left = w / 2 - group / 2;
        ui::setFrame(playButton_, QRectF(left, mid - 18, 36, 36));
        ui::setFrame(timeLabel_, QRectF(left + 48, mid - time.height() / 2, time.width(), time.height()));
        fitButton_->hide();
    }
    fitButton_->setVisible(layout_ == EditorLayout::Kind::column);
    auto look = playButton_->configuration();
    look.background = layout_ == EditorLayout::Kind::wide ? std::optional(theme_.appearance.colors.raised)
                                                          : std::nullopt;
    look.cornerRadius = layout_ == EditorLayout::Kind::wide ? 18 : 0;
    playButton_->setConfiguration(look);
}

// MARK: Change handling

bool VideoEditorViewController::applyChange(const Step& step, bool toStored)
{
    runtime::assertMainThread("VideoEditorViewController::applyChange");
    auto holder = std::make_shared<std::exception_ptr>();
    QPointer<VideoEditorViewController> self = this;
    const Step guarded = [self, step, holder](const EditProject& current) -> EditProject {
        EditProject proposed;
        try {
            proposed = step(current);
        } catch (...) {
            *holder = std::current_exception();
            throw;
        }
        try {
            if (self) {
                if (auto refusal = self->videoLayerRefusal(proposed, current))
                    throw VideoLayerRefusalError(*refusal);
            }
            proposed.validate();
            if (self)
                self->checkLockedClips(current, proposed);
        } catch (...) {
            *holder = std::current_exception();
            throw;
        }
        return proposed;
    };
    const bool changed = toStored ? store_->applyToStored(guarded) : store_->apply(guarded);
    if (*holder)
        showRefusal(*holder);
    return changed;
}

void VideoEditorViewController::showRefusal(const std::exception_ptr& error)
{
    if (theme_.haptics)
        theme_.haptics->play(VideoFeel::failure);
    const std::optional<QString> message = editRefusalMessage(error);
    if (message && toast_)
        toast_->show(*message, theme_.image(EditorIcon::notice, 14, QStringLiteral("exclamationmark.circle"),
                                            ui::SymbolWeight::regular));
}

std::optional<VideoLayerRefusal> VideoEditorViewController::videoLayerRefusal(const EditProject& proposed,
                                                                              const EditProject& current) const
{
    if (proposed.exceedsVideosAtOnce())
        return VideoLayerRefusal::videosAtOnce;
    for (const auto& before : current.videos) {
        if (!isUnderWay(cutoutState, before.id))
            continue;
        const auto after = std::find_if(proposed.videos.begin(), proposed.videos.end(),
                                        [&](const auto& v) { return v.id == before.id; });
        if (after == proposed.videos.end())
            return VideoLayerRefusal::lockedVideo;
        if (after->removeBackground
            && (after->source != before.source || after->inPoint != before.inPoint
                || after->outPoint != before.outPoint))
            return VideoLayerRefusal::lockedVideo;
    }
    return std::nullopt;
}

void VideoEditorViewController::checkLockedClips(const EditProject& current, const EditProject& proposed) const
{
    for (const auto& before : current.clips) {
        if (!isUnderWay(cutoutState, before.id))
            continue;
        const auto after = std::find_if(proposed.clips.begin(), proposed.clips.end(),
                                        [&](const auto& c) { return c.id == before.id; });
        if (after == proposed.clips.end())
            throw ClipLockedError();
        if (after->removeBackground
            && (after->source != before.source || after->inPoint != before.inPoint
                || after->outPoint != before.outPoint || after->audioLead != before.audioLead
                || after->audioTail != before.audioTail))
            throw ClipLockedError();
    }
}

std::optional<QString> VideoEditorViewController::editRefusalMessage(const std::exception_ptr& error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const EditError& e) {
        using Code = EditError::Code;
        switch (e.code()) {
        case Code::keyframeOutsideItem:
            return QStringLiteral("Move the playhead over it first");
        case Code::limitReached:
            switch (e.itemKind().value_or(EditItemKind::clip)) {
            case EditItemKind::clip:
                return QStringLiteral("That's the most clips a video can have");
            case EditItemKind::audioItem:
                return QStringLiteral("That's the most audio tracks a video can have");
            case EditItemKind::text:
                return QStringLiteral("That's the most texts a video can have");
            case EditItemKind::image:
                return QStringLiteral("That's the most images a video can have");
            case EditItemKind::video:
                return QStringLiteral("That's the most videos an edit can have");
            case EditItemKind::keyframe:
                return QStringLiteral("Up to ") + QString::number(50) + QStringLiteral(" keyframes on one item");
            default:
                return std::nullopt;
            }
        case Code::sourceHasNoDuration:
            return QStringLiteral("Couldn't add those clips");
        case Code::splitTooCloseToEdge:
            return QStringLiteral("Too close to the clip's edge");
        case Code::noOverlayAtTime:
            return QStringLiteral("Move the playhead over the text or image");
        case Code::overlaySplitTooCloseToEdge:
            return QStringLiteral("Too close to the edge");
        case Code::splitInsideCut:
            return QStringLiteral("Can't split here, move the playhead a little");
        case Code::emptyText:
            return QStringLiteral("Type at least one word");
        case Code::sourceTooShort:
            return QStringLiteral("That footage is shorter than the clip");
        default:
            return std::nullopt;
        }
    } catch (const VideoLayerRefusalError& e) {
        return videoLayerRefusalMessage(e.refusal);
    } catch (const YDVideoEditModel::InvalidEditProject&) {
        return QStringLiteral("Couldn't make that change");
    } catch (const ClipLockedError&) {
        return QStringLiteral("That clip is locked while its background is removed");
    } catch (...) {
        return std::nullopt;
    }
}

void VideoEditorViewController::fanOut(const char* receiver)
{
    if (onFanOut)
        onFanOut(receiver);
}

void VideoEditorViewController::storeDidChange(const EditorStoreChange& change)
{
    if (!viewLoaded_)
        return;
    switch (change.kind) {
    case EditorStoreChange::Kind::selection:
        fanOut("timeline");
        timeline_->reload(limitedProject(), store_->selection());
        fanOut("transport");
        transport_->refresh();
        break;
    case EditorStoreChange::Kind::history:
        fanOut("history");
        refreshHistoryButtons();
        break;
    case EditorStoreChange::Kind::project: {
        if (!change.interactive) {
            fanOut("saving");
            saving_->refresh();
            saving_->noteChange();
        }
        fanOut("timeline");
        timeline_->reload(limitedProject(), store_->selection());
        fanOut("preview");
        const double aspect = aspectRatio(store_->project().aspect);
        if (preview_->aspect() != aspect)
            preview_->setAspect(aspect);
        fanOut("transport");
        transport_->refresh();
        break;
    }
    case EditorStoreChange::Kind::restored:
        fanOut("panel");
        if (EditorPanelController* panel = sheets_->activePanel(); panel && panel->refresh)
            panel->refresh();
        break;
    }
}

// MARK: Commands

void VideoEditorViewController::undo() { stepHistory(false); }
void VideoEditorViewController::redo() { stepHistory(true); }

void VideoEditorViewController::stepHistory(bool forward)
{
    const auto& history = store_->history();
    if (forward ? !history.canRedo() : !history.canUndo())
        return;
    if (theme_.haptics)
        theme_.haptics->play(VideoFeel::step);
    forward ? store_->redo() : store_->undo();
    ui::postAccessibilityAnnouncement(forward ? QStringLiteral("Redone") : QStringLiteral("Undone"));
}

void VideoEditorViewController::run(EditorCommand command)
{
    if (canRun(command))
        commands()->perform(command);
}

bool VideoEditorViewController::canRun(EditorCommand command) const
{
    if (configuration_.keyCommands.empty() || !context_)
        return false;
    return const_cast<VideoEditorViewController*>(this)->commands()->canPerform(command);
}

void VideoEditorViewController::saveFromTopBar() { saving_->saveTapped(); }

void VideoEditorViewController::openExport() {}

bool VideoEditorViewController::findsOriginals() const { return false; }
void VideoEditorViewController::findOriginals() {}

// MARK: Closing

void VideoEditorViewController::stopPlayback() {}

void VideoEditorViewController::requestClose()
{
    runtime::assertMainThread("VideoEditorViewController::requestClose");
    stopPlayback();
    store_->commitInteractiveChange();
    if (isClosedOrGone() || !saving_)
        return;
    saving_->requestClose();
}

void VideoEditorViewController::closeFromLoading()
{
    if (!saving_)
        return;
    if (saving_->isSaving()) {
        requestClose();
        return;
    }
    saving_->reportDraft();
    saving_->close();
}

void VideoEditorViewController::finishClose()
{
    if (sheets_ && sheets_->activePanel())
        sheets_->closeActivePanel();
    store_->close();
    tearDown();
    QPointer<VideoEditorViewController> self = this;
    const auto tell = [self] {
        if (!self)
            return;
        if (auto delegate = self->delegate.lock())
            delegate->videoEditorDidClose(*self);
    };
    if (presentedViewController())
        dismiss(false, tell);
    else
        tell();
}

void VideoEditorViewController::tearDown()
{
    if (saving_)
        saving_->cancelDraft();
    if (transport_)
        transport_->invalidateDisplayLink();
    stopPlayback();
}

void VideoEditorViewController::letGo()
{
    // The edits of the last second have not been reported yet: report them before the
    // teardown cancels the pending report. No save, prompt or dismissal here.
    if (saving_ && !isClosedOrGone())
        saving_->reportDraft();
    if (sheets_ && sheets_->activePanel())
        sheets_->closeActivePanel();
    store_->close();
    tearDown();
}

// MARK: Host work and other parts

void VideoEditorViewController::showHostWork(const std::optional<QString>&) {}
void VideoEditorViewController::showExportProgress(const EditorExportProgress&) {}
bool VideoEditorViewController::followsExports() const { return configuration_.exportDestination.has_value(); }
void VideoEditorViewController::addOverlayReplacingUnmatched(const QUuid&) {}
void VideoEditorViewController::playingDidChange(bool) {}
void VideoEditorViewController::cutoutMasksDidChange() {}
void VideoEditorViewController::cutoutsDidFinish(const QSet<QUuid>&) {}

void VideoEditorViewController::markOpened()
{
    if (hasOpened_ || isClosedOrGone())
        return;
    hasOpened_ = true;
    if (auto delegate = this->delegate.lock())
        delegate->videoEditorDidOpen(*this);
}

void VideoEditorViewController::seekExactly(double seconds)
{
    if (timeline_)
        timeline_->setPlayheadTime(seconds);
}

void VideoEditorViewController::seekExactlyAndRebuild(double seconds) { seekExactly(seconds); }
void VideoEditorViewController::recheckCloudCopies() {}

} // namespace YDVideoEditor
