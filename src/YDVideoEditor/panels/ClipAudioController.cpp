/*
 * Builds and runs two sound panels: one for how far a clip's sound reaches past its picture, one
 * for the overlap of sound across a cut. Edits are passed on as functions from one project to the
 * next, the sliders' through bindSlider and the toggle's and overlap buttons' through the host's
 * applyChange. While a panel is open, setAudioRoom tells the preview pipeline how much extra sound
 * lies around the clip or cut, and dismissal clears it again. Panel callbacks hold the controller
 * weakly through weak_from_this, so it has to be owned by a shared_ptr before a panel is shown.
 */
#include "YDVideoEditor/panels/ClipAudioController.h"

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/playback/PreviewPipeline.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditCut;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::AudioRoom;
using YDVideoEditorCore::AudioRooms;
using YDVideoEditorCore::VideoFeel;

namespace {

QString seconds(double value) { return QString::asprintf("%.2f s", value); }

// Searches a timeline built from the project as it is now. No result means the cut is no longer on
// it; a match also carries the cut's time, which loopAroundCut uses as the centre of its loop.
std::optional<YDVideoEditModel::TimelineCut> findCut(const EditProject& project, const EditCut& cut)
{
    for (const auto& candidate : YDVideoEditModel::timeline(project).cuts())
        if (candidate.cut == cut)
            return candidate;
    return std::nullopt;
}

// A row holding one button at its natural width on the leading side.
class LeadingButtonRow : public ui::View {
public:
    explicit LeadingButtonRow(EditorButton* button) : button_(button)
    {
        // Qt hides a widget when its parent changes, so show() has to follow. The row also owns
        // the button from here on.
        button->setParent(this);
        button->show();
        setHeightFollowsWidth();
    }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        return QSizeF(size.width(), button_->sizeThatFits(QSizeF(-1, -1)).height());
    }

protected:
    void layoutSubviews() override
    {
        // A row narrower than the button squeezes it instead of letting it run past the edge: with
        // a natural width of 110 in a row of 80, the button gets 80.
        const QSizeF natural = button_->sizeThatFits(QSizeF(-1, -1));
        ui::setFrame(button_, QRectF(0, 0, std::min(double(width()), natural.width()), height()));
    }

private:
    EditorButton* button_;
};

} // namespace

// The rows of the open overlap panel, kept so refreshes and follow-ups reach them.
struct ClipAudioController::OverlapRows {
    // Each pointer turns null when its widget is deleted. The panel's callbacks share this struct
    // and may still run then, so they test a row before they use it.
    QPointer<PanelToggleRow> toggle;
    QPointer<PanelSliderRow> overall;
    QPointer<EditorButton> advanced;
    // The layout row that holds `advanced`. Row lists take this one, while the button itself
    // carries the open or closed state.
    QPointer<QWidget> advancedRow;
    QPointer<PanelSliderRow> outgoing;
    QPointer<PanelSliderRow> incoming;
    QPointer<PanelButtonsRow> buttons;
    QPointer<PanelNoteRow> offNote;
};

ClipAudioController::ClipAudioController(EditorContext context, EditorSheetHost* sheets,
                                         std::function<void(const QUuid&)> extractAudio, PanelTransport transport,
                                         std::weak_ptr<PreviewPipeline> pipeline)
    : context_(std::move(context)), sheets_(sheets), extractAudio_(std::move(extractAudio)),
      transport_(std::move(transport)), pipeline_(std::move(pipeline))
{
}

// Needs both the project's own switch and the feature in the store. The switch is read from
// stored(), the same place the overlap panel's toggle takes its state from.
bool ClipAudioController::jlInForce() const
{
    return context_.store->stored().jlCuts && context_.store->features().contains(VideoEditorFeatures::jlCuts);
}

// Asks the configuration alone, so a feature can be visible while jlInForce() is false. The clip
// panel then shows a note in place of its sliders.
bool ClipAudioController::visible(VideoEditorFeatures feature) const
{
    return context_.configuration.effectiveFeatures().contains(feature);
}

// An equal room returns at once, so refreshes can call this freely without rebuilding the preview.
// If the pipeline is gone, the room is just remembered here.
void ClipAudioController::setAudioRoom(AudioRooms room)
{
    if (room == audioRoom_)
        return;
    audioRoom_ = std::move(room);
    // Rebuild the preview only when the room really changed.
    if (auto pipeline = pipeline_.lock()) {
        if (pipeline->audioRoom != audioRoom_) {
            pipeline->audioRoom = audioRoom_;
            pipeline->rebuild();
        }
    }
}

// `upper` is the end of the scale and `maximum` the room there really is. A clip with 0.4 s of
// spare sound still gets a 0 to 2 s scale, with maximumValue at 0.4.
PanelSliderRow* ClipAudioController::secondsSlider(const QString& title, double upper, std::vector<double> detents,
                                                   double value, double maximum)
{
    auto* row = new PanelSliderRow(title, SliderScale::linear(0, upper, seconds, std::move(detents)), value,
                                   context_.theme);
    row->maximumValue = maximum;
    return row;
}

// Serves both the first opening and later rebuilds. Returns null when the clip is gone or its room
// can't be worked out, so callers must check.
EditorPanelController* ClipAudioController::makeClipPanel(const QUuid& clipID)
{
    const EditProject& project = context_.store->project();
    bool found = false;
    double lead = 0, tail = 0;
    for (const auto& clip : project.clips)
        if (clip.id == clipID) {
            found = true;
            lead = clip.audioLead;
            tail = clip.audioTail;
            break;
        }
    if (!found)
        return nullptr;
    YDVideoEditModel::LeadAndTail room;
    try {
        room = YDVideoEditModel::audioRoom(project, clipID, context_.store->sourceDurations());
    } catch (const YDVideoEditModel::EditError&) {
        return nullptr;
    }
    // Copied into the slider callbacks, which therefore need neither the store nor this controller
    // to work out a change.
    const auto durations = context_.store->sourceDurations();
    std::vector<QWidget*> rows;
    std::optional<QString> subtitle;
    // Three outcomes: sliders when J and L cuts are in force and visible, a note when they are
    // visible but not in force, and no row at all when the feature is hidden.
    if (jlInForce() && visible(VideoEditorFeatures::jlCuts)) {
        auto* early = secondsSlider(QStringLiteral("Starts early (J-cut)"), 2, {}, lead, room.lead);
        auto* late = secondsSlider(QStringLiteral("Carries on (L-cut)"), 2, {}, tail, room.tail);
        const QSet<QUuid> ids{clipID};
        // The first function makes the changed project and the second words the new value: 0.25
        // gives "Starts 0.25 s early". The three handlers that come back belong together and are
        // all wired to the same row.
        const auto bindEarly = context_.bindSlider(
            [ids, durations](const EditProject& p, double v) { return p.setAudioLead(ids, durations, v); },
            [](double v) { return QStringLiteral("Starts ") + QString::asprintf("%.2f", v) + QStringLiteral(" s early"); },
            nullptr);
        early->onBegin = bindEarly.onBegin;
        early->onChange = bindEarly.onChange;
        early->onEnd = bindEarly.onEnd;
        const auto bindLate = context_.bindSlider(
            [ids, durations](const EditProject& p, double v) { return p.setAudioTail(ids, durations, v); },
            [](double v) { return QStringLiteral("Carries ") + QString::asprintf("%.2f", v) + QStringLiteral(" s on"); },
            nullptr);
        late->onBegin = bindLate.onBegin;
        late->onChange = bindLate.onChange;
        late->onEnd = bindLate.onEnd;
        rows = {early, late};
        subtitle = QStringLiteral("Let this clip's sound start before or run past its picture");
    } else if (visible(VideoEditorFeatures::jlCuts)) {
        rows.push_back(new PanelNoteRow(QStringLiteral("J and L cuts are off, so this clip plays its picture and sound "
                                                       "together. Tap a cut on the timeline to turn them on."),
                                        context_.theme));
    }
    // Does not depend on the J and L state above, so extraction is offered even while those cuts
    // are off.
    if (visible(VideoEditorFeatures::clipAudio)) {
        auto extract = extractAudio_;
        rows.push_back(new PanelButtonsRow({PanelButtonsRow::Item{QStringLiteral("Extract audio"),
                                                                  EditorIcon::extractAudio,
                                                                  PanelButtonsRow::Style::secondary,
                                                                  [extract, clipID] {
                                                                      // Calling an empty std::function throws, so a
                                                                      // controller built without an extract action has to
                                                                      // be caught here.
                                                                      if (extract)
                                                                          extract(clipID);
                                                                  }}},
                                           context_.theme));
        rows.push_back(new PanelNoteRow(
            QStringLiteral("Extract moves this clip's sound to its own track so you can slide it anywhere."),
            context_.theme));
    }
    return new EditorPanelController(QStringLiteral("Clip audio"), subtitle, context_.theme, rows);
}

void ClipAudioController::showClipAudio(const QUuid& clipID)
{
    // Worked out before anything visible happens, so a clip whose room can't be computed leaves
    // the transport and the preview as they were.
    YDVideoEditModel::LeadAndTail room;
    try {
        room = YDVideoEditModel::audioRoom(context_.store->project(), clipID, context_.store->sourceDurations());
    } catch (const YDVideoEditModel::EditError&) {
        return;
    }
    EditorPanelController* panel = makeClipPanel(clipID);
    if (!panel)
        return;
    // Comes after the panel is known to exist, so a failed opening does not move the transport.
    transport_.moveIntoClip(context_, clipID);
    std::weak_ptr<ClipAudioController> weak = weak_from_this();
    // The panel may outlive the controller, so the maker answers null once the controller is gone,
    // just as makeClipPanel does for a missing clip.
    panel->rebuildOrDismiss([weak, clipID]() -> EditorPanelController* {
        auto self = weak.lock();
        return self ? self->makeClipPanel(clipID) : nullptr;
    });
    setAudioRoom({{clipID, AudioRoom{room.lead, room.tail}}});
    // Adds to a dismiss handler already in place. The capture moves the old handler out before the
    // new one is assigned, so it still runs first.
    panel->onDismiss = [previous = std::move(panel->onDismiss), weak] {
        if (previous)
            previous();
        if (auto self = weak.lock())
            self->setAudioRoom({});
    };
    if (sheets_)
        sheets_->show(panel);
}

// Creates every row once and lets makeRows choose which to list, so the sliders survive toggling
// and folding. Throughout, the tail is the earlier clip's sound running on past the cut, and the
// lead is the later clip's sound starting before it. Returns null when the model can't compute the
// overlap or room of this cut.
EditorPanelController* ClipAudioController::makeOverlapPanel(const EditCut& cut)
{
    const EditProject& project = context_.store->project();
    const auto durations = context_.store->sourceDurations();
    YDVideoEditModel::TailAndLead overlap, room;
    try {
        overlap = YDVideoEditModel::cutOverlap(project, cut);
        room = YDVideoEditModel::cutAudioRoom(project, cut, durations);
    } catch (const YDVideoEditModel::EditError&) {
        return nullptr;
    }
    auto rows = std::make_shared<OverlapRows>();
    // syncOverlapSliders works through overlap_ and so reaches the panel built last. The callbacks
    // below hold their own share of `rows`, which keeps the struct alive for them after overlap_
    // has moved on.
    overlap_ = rows;
    std::weak_ptr<ClipAudioController> weak = weak_from_this();
    std::weak_ptr<EditorStore> weakStore = context_.store;
    // This and tailIn read one side of the cut from whichever project they are given. They answer
    // 0 when the cut can't be computed, so the error does not escape from a slider callback.
    auto leadIn = [cut](const EditProject& p) {
        try {
            return YDVideoEditModel::cutOverlap(p, cut).lead;
        } catch (const YDVideoEditModel::EditError&) {
            return 0.0;
        }
    };
    auto tailIn = [cut](const EditProject& p) {
        try {
            return YDVideoEditModel::cutOverlap(p, cut).tail;
        } catch (const YDVideoEditModel::EditError&) {
            return 0.0;
        }
    };

    // The total covers both sides, hence a scale of 4 s against 2 s for each side. Its limit is
    // the sum of the two rooms, capped by the model: rooms of 0.5 and 0.7 allow 1.2 s unless
    // maxCutOverlap is lower.
    rows->overall = secondsSlider(QStringLiteral("Overlap"), 4, {0}, overlap.tail + overlap.lead,
                                  std::min(room.tail + room.lead, YDVideoEditModel::maxCutOverlap));
    rows->outgoing = secondsSlider(QStringLiteral("Outgoing audio carries"), 2, {}, overlap.tail, room.tail);
    rows->incoming = secondsSlider(QStringLiteral("Incoming audio starts early"), 2, {}, overlap.lead, room.lead);

    // Each follow-up reads the changed project back and moves the other sliders.
    const auto overallBinding = context_.bindSlider(
        [cut, durations](const EditProject& p, double v) {
            // The model decides how the total is split between the two sides, which is why the
            // follow-up has to read both back.
            return YDVideoEditModel::setCutOverlapTotal(p, cut, durations, v);
        },
        [rows, weakStore, leadIn, tailIn](double) {
            auto store = weakStore.lock();
            // The text is built from the sides read back, not from the value asked for, so it
            // agrees with what the two side sliders now show.
            const double tail = store ? tailIn(store->project()) : 0, lead = store ? leadIn(store->project()) : 0;
            if (rows->outgoing)
                rows->outgoing->setValue(tail);
            if (rows->incoming)
                rows->incoming->setValue(lead);
            return QStringLiteral("Overlap ") + QString::asprintf("%.2f", tail + lead) + QStringLiteral(" s");
        },
        nullptr);
    rows->overall->onBegin = overallBinding.onBegin;
    rows->overall->onChange = overallBinding.onChange;
    rows->overall->onEnd = overallBinding.onEnd;

    const auto outgoingBinding = context_.bindSlider(
        [cut, durations, leadIn](const EditProject& p, double v) {
            // The arguments are tail, then lead. The side not being dragged is read from the
            // project being changed, so it keeps its value.
            return YDVideoEditModel::setCutOverlap(p, cut, durations, v, leadIn(p));
        },
        [rows, weakStore, leadIn](double v) {
            auto store = weakStore.lock();
            const double lead = store ? leadIn(store->project()) : 0;
            // The overall slider follows as a sum: a lead of 0.2 and a dragged tail of 0.35 set it
            // to 0.55.
            if (rows->overall)
                rows->overall->setValue(lead + v);
            return QStringLiteral("Overlap ") + QString::asprintf("%.2f", lead + v) + QStringLiteral(" s");
        },
        nullptr);
    rows->outgoing->onBegin = outgoingBinding.onBegin;
    rows->outgoing->onChange = outgoingBinding.onChange;
    rows->outgoing->onEnd = outgoingBinding.onEnd;

    const auto incomingBinding = context_.bindSlider(
        [cut, durations, tailIn](const EditProject& p, double v) {
            // The mirror of the outgoing slider: the tail is kept and the dragged value becomes
            // the lead.
            return YDVideoEditModel::setCutOverlap(p, cut, durations, tailIn(p), v);
        },
        [rows, weakStore, tailIn](double v) {
            auto store = weakStore.lock();
            const double tail = store ? tailIn(store->project()) : 0;
            if (rows->overall)
                rows->overall->setValue(tail + v);
            return QStringLiteral("Overlap ") + QString::asprintf("%.2f", tail + v) + QStringLiteral(" s");
        },
        nullptr);
    rows->incoming->onBegin = incomingBinding.onBegin;
    rows->incoming->onChange = incomingBinding.onChange;
    rows->incoming->onEnd = incomingBinding.onEnd;

    rows->buttons = new PanelButtonsRow(
        {PanelButtonsRow::Item{QStringLiteral("No overlap"), EditorIcon::noOverlap, PanelButtonsRow::Style::secondary,
                               [weak, cut] {
                                   auto self = weak.lock();
                                   if (!self)
                                       return;
                                   if (auto held = self->host.lock()) {
                                       const auto durations = self->context_.store->sourceDurations();
                                       // applyChange answers whether the project changed, so
                                       // pressing this on a cut without overlap gives no feedback.
                                       if (held->applyChange([&](const EditProject& p) {
                                               return YDVideoEditModel::setCutOverlap(p, cut, durations, 0, 0);
                                           }))
                                           playFeel(self->context_, VideoFeel::detent);
                                   }
                                   // This edit bypasses the slider bindings and their follow-ups,
                                   // so the sliders have to be brought to the new values here.
                                   self->syncOverlapSliders(cut);
                               }},
         PanelButtonsRow::Item{QStringLiteral("Apply to all cuts"), EditorIcon::applyToAll,
                               PanelButtonsRow::Style::primary,
                               [weak, cut] {
                                   if (auto self = weak.lock())
                                       self->applyToAllCuts(cut);
                               }}},
        context_.theme);

    auto* advanced = new EditorButton();
    EditorButton::Configuration look;
    look.title = QStringLiteral("Advanced");
    look.titleFont = context_.theme.uiFont(15, QFont::Normal);
    look.image = context_.theme.image(EditorIcon::chevronDown, 11, QStringLiteral("chevron.down"), ui::SymbolWeight::bold);
    look.imagePoints = 11;
    look.imagePadding = 6;
    look.foreground = context_.theme.colors().textSecondary;
    look.insets = ui::EdgeInsets{10, 0, 10, 0};
    advanced->setConfiguration(look);
    advanced->setAccessibilityLabel(QStringLiteral("Advanced"));
    // Also the stored open or closed state of the section: makeRows and the tap handler both
    // compare this text. Setting any other value would keep the side sliders out of the list.
    advanced->setAccessibilityValue(collapsed);
    rows->advanced = advanced;
    rows->advancedRow = new LeadingButtonRow(advanced);

    rows->toggle = new PanelToggleRow(QStringLiteral("J and L cuts"), context_.theme, context_.store->stored().jlCuts);
    rows->offNote = new PanelNoteRow(QStringLiteral("Off: every clip plays its picture and sound together, and no "
                                                    "sound overlaps a cut. Turn it on again to bring every overlap back."),
                                     context_.theme);

    auto* panel = new EditorPanelController(
        QStringLiteral("Overlap"), QStringLiteral("Blend the sound across this cut. Plays a loop around the cut while open."),
        context_.theme, {});
    // Computes the list afresh from the current state on each call, so whoever changes that state
    // must pass the result to setRows. When J and L cuts are not in force, the toggle stays beside
    // the note, leaving a way to turn them back on.
    panel->makeRows = [weak, rows]() -> std::vector<QWidget*> {
        auto self = weak.lock();
        if (self && self->jlInForce()) {
            std::vector<QWidget*> list{rows->toggle, rows->overall, rows->advancedRow};
            if (rows->advanced && rows->advanced->accessibilityValue() == expanded) {
                list.push_back(rows->outgoing);
                list.push_back(rows->incoming);
            }
            list.push_back(rows->buttons);
            return list;
        }
        return {rows->toggle, rows->offNote};
    };
    // Callbacks stored in the panel and its rows refer to it through this pointer, which turns
    // null when the panel is deleted.
    QPointer<EditorPanelController> weakPanel = panel;
    rows->toggle->onChange = [weak, weakPanel, cut](bool on) {
        auto self = weak.lock();
        auto held = self ? self->host.lock() : nullptr;
        if (!self || !weakPanel || !held)
            return;
        // Has to come before makeRows, which asks jlInForce() and would otherwise list the rows
        // for the old state.
        held->applyChange([on](const EditProject& p) { return p.settingJLCuts(on); });
        weakPanel->setRows(weakPanel->makeRows());
        if (self->sheets_)
            self->sheets_->fit(weakPanel);
        self->syncOverlapSliders(cut);
        // Works out the preview's room again: empty when the cuts were just turned off, the two
        // sides of the cut when they were turned on.
        self->loopAroundCut(cut);
    };
    advanced->addAction(ui::ControlEvent::primaryActionTriggered, [weak, weakPanel, rows] {
        auto self = weak.lock();
        if (!self || !weakPanel || !rows->advanced)
            return;
        playFeel(self->context_, VideoFeel::step);
        // Read before the value is flipped on the next line. The flip in turn comes before
        // makeRows, which decides by it whether to list the side sliders.
        const bool opening = rows->advanced->accessibilityValue() == collapsed;
        rows->advanced->setAccessibilityValue(opening ? expanded : collapsed);
        EditorButton::Configuration look = rows->advanced->configuration();
        look.image = opening ? self->context_.theme.image(EditorIcon::chevronUp, 11, ui::SymbolWeight::bold)
                             : self->context_.theme.image(EditorIcon::chevronDown, 11, ui::SymbolWeight::bold);
        rows->advanced->setConfiguration(look);
        weakPanel->setRows(weakPanel->makeRows());
        if (self->sheets_)
            self->sheets_->fit(weakPanel);
    });
    // Every row lives with the panel, shown or not.
    panel->setRows({rows->toggle, rows->overall, rows->advancedRow, rows->outgoing, rows->incoming, rows->buttons,
                    rows->offNote});
    // Narrows the full list to the rows that apply now. Advanced starts collapsed, so the two side
    // sliders are not listed at first.
    panel->setRows(panel->makeRows());
    // Brings the open panel in line with a project changed elsewhere. The panel is finished when
    // the controller is gone or the cut can no longer be computed, since its sliders would then
    // have nothing to edit.
    panel->refresh = [weak, weakPanel, rows, cut] {
        auto self = weak.lock();
        if (!weakPanel)
            return;
        if (!self || !self->syncOverlapSliders(cut)) {
            weakPanel->runDone();
            return;
        }
        // The switch may have changed without a tap on this row, so it is set from the project
        // before the rows are listed again.
        if (rows->toggle)
            rows->toggle->row()->toggle()->setOn(self->context_.store->stored().jlCuts, true);
        weakPanel->setRows(weakPanel->makeRows());
        if (self->sheets_)
            self->sheets_->fit(weakPanel);
        // The cut may have moved on the timeline, so the loop is placed around its current time.
        self->loopAroundCut(cut);
    };
    return panel;
}

// False means that the cut can't be computed in the current project, which the panel's refresh
// takes as the sign to close. Having no rows to update still counts as success.
bool ClipAudioController::syncOverlapSliders(const EditCut& cut)
{
    const EditProject& project = context_.store->project();
    YDVideoEditModel::TailAndLead overlap, room;
    try {
        overlap = YDVideoEditModel::cutOverlap(project, cut);
        room = YDVideoEditModel::cutAudioRoom(project, cut, context_.store->sourceDurations());
    } catch (const YDVideoEditModel::EditError&) {
        return false;
    }
    if (!overlap_)
        return true;
    if (overlap_->overall) {
        // The limit is set before the value, here and for both sides below, so that setValue runs
        // with the current room in place. An edit can change the room as well as the overlap.
        overlap_->overall->maximumValue = std::min(room.tail + room.lead, YDVideoEditModel::maxCutOverlap);
        overlap_->overall->setValue(overlap.tail + overlap.lead);
    }
    if (overlap_->outgoing) {
        overlap_->outgoing->maximumValue = room.tail;
        overlap_->outgoing->setValue(overlap.tail);
    }
    if (overlap_->incoming) {
        overlap_->incoming->maximumValue = room.lead;
        overlap_->incoming->setValue(overlap.lead);
    }
    return true;
}

void ClipAudioController::showOverlap(const EditCut& cut)
{
    if (!findCut(context_.store->project(), cut))
        return;
    EditorPanelController* panel = makeOverlapPanel(cut);
    if (!panel)
        return;
    std::weak_ptr<ClipAudioController> weak = weak_from_this();
    // Undoes what loopAroundCut set up: the loop ends and the extra room is taken out of the
    // preview. Playback may be absent, so it is tested first.
    panel->onDismiss = [previous = std::move(panel->onDismiss), weak] {
        if (previous)
            previous();
        if (auto self = weak.lock()) {
            if (self->context_.playback)
                self->context_.playback->endLoop();
            self->setAudioRoom({});
        }
    };
    if (sheets_)
        sheets_->show(panel);
    // Placed after show(), so that if showing this panel dismisses an earlier one, that panel's
    // handler can't end this loop or clear its room.
    loopAroundCut(cut);
}

// Gives the preview its room for this cut and plays a short loop over it. It looks the cut up each
// time, so it can be called again after any edit, and it does nothing when the cut is gone.
void ClipAudioController::loopAroundCut(const EditCut& cut)
{
    const EditProject& project = context_.store->project();
    const auto found = findCut(project, cut);
    if (!found)
        return;
    // Stays empty while J and L cuts are not in force or the room can't be computed, which takes
    // any earlier room out of the preview.
    AudioRooms room;
    if (jlInForce()) {
        try {
            const auto sides = YDVideoEditModel::cutAudioRoom(project, cut, context_.store->sourceDurations());
            // Each clip gets room just on the side facing the cut: the earlier one after its end,
            // the later one before its start. The clip panel, by contrast, gives one clip both
            // sides.
            room = {{cut.earlierClipID, AudioRoom{0, sides.tail}}, {cut.laterClipID, AudioRoom{sides.lead, 0}}};
        } catch (const YDVideoEditModel::EditError&) {
            room.clear();
        }
    }
    // Set before the loop starts, so a rebuild it causes comes first.
    setAudioRoom(std::move(room));
    // Up to 1.5 s on either side, held within the edit. In a 10 s edit, a cut at 1 s loops from 0
    // to 2.5 and a cut at 9 s from 7.5 to 10.
    if (context_.playback)
        context_.playback->playLoop(std::max(found->time - 1.5, 0.0),
                                    std::min(found->time + 1.5, YDVideoEditModel::timeline(project).duration));
}

// The same change as the panel's "No overlap" button, but without touching sliders, so it needs no
// open panel. Feedback plays when the project really changed.
void ClipAudioController::clearOverlap(const EditCut& cut)
{
    auto held = host.lock();
    if (!held)
        return;
    const auto durations = context_.store->sourceDurations();
    if (held->applyChange(
            [&](const EditProject& p) { return YDVideoEditModel::setCutOverlap(p, cut, durations, 0, 0); }))
        playFeel(context_, VideoFeel::detent);
}

void ClipAudioController::applyToAllCuts(const EditCut& cut)
{
    auto held = host.lock();
    if (!held)
        return;
    // Read before the change and then used for every cut, this one included. If it can't be
    // computed, nothing is applied and no message appears.
    YDVideoEditModel::TailAndLead overlap;
    try {
        overlap = YDVideoEditModel::cutOverlap(context_.store->project(), cut);
    } catch (const YDVideoEditModel::EditError&) {
        return;
    }
    const auto durations = context_.store->sourceDurations();
    const bool changed = held->applyChange([&](const EditProject& p) {
        return YDVideoEditModel::setAllCutOverlaps(p, durations, overlap.tail, overlap.lead);
    });
    // Plays whether or not anything changed; the message tells the two cases apart.
    playFeel(context_, VideoFeel::done);
    showToast(context_, changed ? QStringLiteral("Overlap applied to every cut") : QStringLiteral("Every cut already matches"),
              EditorIcon::applyToAll, QStringLiteral("square.stack.3d.down.right"));
}

} // namespace YDVideoEditor
