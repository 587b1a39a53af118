/*
 * Keeps the suggestion card, the bottom panel, the preview's placeholder and the timeline's marks
 * in step with the project's empty overlay spots. refresh reads the spots anew after each project
 * change; a panel whose spot is gone moves on to the spots that are left, or closes. Accepting the
 * card or tapping a fill button leads to open, which seeks to a spot and shows it. Drawing and
 * picking go through the host, which passes them to the editor's other parts. Spots are known by
 * the id of their line, and install has to run before the views can show.
 */
#include "YDVideoEditor/features/EmptySpotsFeature.h"

#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/playback/PreviewPipeline.h"
#include "YDVideoEditor/script-panels/ScriptController.h"
#include "YDVideoEditor/panels/TextsAndImages.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "edit-model/YDVideoEditModel/Timeline.h"

#include "YDVideoEditor/store/look/ResizeWatch.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditAspect;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EmptySpot;
using YDVideoEditModel::LineCutReason;
using YDVideoEditorCore::VideoFeel;


// MARK: - Host

EmptySpotsHost::EmptySpotsHost(EditorContext context, EditorFeatureParts parts)
    : context_(std::move(context)), parts_(std::move(parts))
{
}

const EditProject& EmptySpotsHost::project() const { return context_.store->project(); }
EditorSelection EmptySpotsHost::selection() const { return context_.store->selection(); }
// No value means that it isn't known whether the library is empty; cardTexts has a wording for
// that case.
std::optional<bool> EmptySpotsHost::overlayLibraryIsEmpty() const
{
    return context_.configuration.overlayLibraryIsEmpty;
}

void EmptySpotsHost::clearSelection()
{
    // A closed or dead store is left alone, and an empty selection isn't set again.
    if (context_.store->didClose() || context_.store->isDead()
        || context_.store->selection().kind() == EditorSelection::Kind::none)
        return;
    context_.store->select(EditorSelection::none());
}

// Playback is paused before the move, then the player, the playhead, the transport and the still
// frame are brought to the new time. Each of these parts may be absent and is then skipped.
void EmptySpotsHost::seek(double time)
{
    PanelTransport::pause(context_);
    if (context_.playback)
        context_.playback->seek(time, true);
    if (context_.timeline)
        context_.timeline->setPlayheadTime(time);
    if (refreshTransport)
        refreshTransport();
    if (PreviewPipeline* pipeline = parts_.pipeline ? parts_.pipeline() : nullptr)
        pipeline->showStillFrame();
}

void EmptySpotsHost::drawOverlay(const EmptySpot& spot)
{
    // The part is asked for at each call and may be missing, in which case the tap has no effect.
    if (TextsAndImages* overlays = parts_.textsAndImages ? parts_.textsAndImages() : nullptr)
        overlays->drawOverlay(spot);
}

void EmptySpotsHost::pickOverlay(const EmptySpot& spot)
{
    if (ScriptController* script = parts_.script ? parts_.script() : nullptr)
        script->addSpokenOverlay(spot.lineID);
}

// MARK: - Plug-in

EmptySpotsFeature::EmptySpotsFeature(EditorContext context, std::shared_ptr<EmptySpotsEditing> host)
    : context_(std::move(context)), card_(new EditorSuggestionCard(context_.theme)),
      panel_(new EmptySpotPanelView(context_.theme)), host_(std::move(host))
{
}

// Once install has given the views a parent, Qt deletes them with it. Only views that never got
// one are deleted here; they would leak otherwise.
EmptySpotsFeature::~EmptySpotsFeature()
{
    if (card_ && !card_->parentWidget())
        delete card_;
    if (panel_ && !panel_->parentWidget())
        delete panel_;
}

// The feature must already be held by a shared_ptr: weak_from_this is empty otherwise, and none of
// the callbacks below would do anything.
void EmptySpotsFeature::install(QWidget* root, QWidget* toast, std::function<QRectF()> bottomPanelGuide)
{
    card_->configure(QString(), QString(), std::nullopt, QStringLiteral("Fill them"),
                     QStringLiteral("editor_empty_spots"));
    panel_->build();
    // The parent is set before stackUnder, which works only between siblings; the toast therefore
    // has to be a child of `root` too.
    card_->setParent(root);
    panel_->setParent(root);
    if (toast) {
        card_->stackUnder(toast);
        panel_->stackUnder(toast);
    }
    root_ = root;
    guide_ = std::move(bottomPanelGuide);
    // The callbacks are kept by widgets that can outlive the feature, so they hold it weakly and
    // do nothing once it is gone.
    std::weak_ptr<EmptySpotsFeature> weak = weak_from_this();
    card_->onAccept = [weak] {
        if (auto self = weak.lock())
            self->acceptCard();
    };
    panel_->onAction = [weak](const EmptySpotPanelView::Action& action) {
        if (auto self = weak.lock())
            self->perform(action);
    };
    const auto place = [weak] {
        if (auto self = weak.lock())
            self->placeViews();
    };
    // Both widgets are watched because the card's frame comes from the preview's place and size
    // within root.
    if (root)
        new ResizeWatch(root, place);
    if (context_.preview)
        new ResizeWatch(context_.preview, place);
}

// Has to run again whenever texts or content change, since both heights are measured from them.
void EmptySpotsFeature::placeViews()
{
    if (context_.preview && root_) {
        // The card is a child of root, so the preview's corner is mapped into root's coordinates.
        // With a preview 300 wide the card gets 276, 12 in from each side.
        const QRectF preview(context_.preview->mapTo(root_, QPoint(0, 0)), QSizeF(context_.preview->size()));
        const double width = std::max(0.0, preview.width() - 24);
        ui::setFrame(card_, QRectF(preview.left() + 12, preview.top() + 12, width,
                                   card_->sizeThatFits({width, 1e6}).height()));
    }
    if (guide_) {
        const QRectF guide = guide_();
        const double height = panel_->sizeThatFits({guide.width(), 1e6}).height();
        // The panel stands on the guide's bottom edge and grows upwards: a bottom of 800 and a
        // height of 150 put its top at 650. The guide must be in root's coordinates.
        ui::setFrame(panel_, QRectF(guide.left(), guide.bottom() - height, guide.width(), height));
    }
}

// `n` counts the spots still empty and `said` the lines cut as spoken overlays. With 3 and 3 the
// title tells how often the word was said; with 2 and 3 some are no longer empty, so it reads “2
// overlay spots are empty.” Callers pass at least 1 for `n`.
EmptySpotsFeature::CardTexts EmptySpotsFeature::cardTexts(int n, int said, std::optional<bool> libraryIsEmpty)
{
    CardTexts texts;
    if (n == said)
        texts.title = n == 1 ? QStringLiteral("You said “overlay” once.")
                             : QStringLiteral("You said “overlay” ") + QString::number(n) + QStringLiteral(" times.");
    else
        texts.title = n == 1 ? QStringLiteral("1 overlay spot is empty.")
                             : QString::number(n) + QStringLiteral(" overlay spots are empty.");
    const QString spots = n == 1 ? QStringLiteral("that spot is empty") : QStringLiteral("those spots are empty");
    QString sentence;
    // With the library's state unknown the sentence gives no reason for the empty spots.
    if (!libraryIsEmpty)
        sentence = n == 1 ? QStringLiteral("That spot is empty.") : QStringLiteral("Those spots are empty.");
    else if (*libraryIsEmpty)
        sentence = QStringLiteral("You have no overlays yet, so ") + spots + QStringLiteral(".");
    else
        sentence = QStringLiteral("Nothing in your overlays fit, so ") + spots + QStringLiteral(".");
    texts.detail = sentence + QStringLiteral(" The words are cut.");
    texts.accept = n == 1 ? QStringLiteral("Fill it") : QStringLiteral("Fill them");
    return texts;
}

void EmptySpotsFeature::offerCard(const std::vector<EmptySpot>& spots, const EditProject& project)
{
    if (spots.empty()) {
        card_->setSubject(std::nullopt);
        return;
    }
    int said = 0;
    for (const auto& line : project.lines)
        if (line.cut == LineCutReason::spokenOverlay)
            ++said;
    const CardTexts texts = cardTexts(int(spots.size()), said, host_->overlayLibraryIsEmpty());
    card_->setTexts(texts.title, texts.detail, texts.accept);
    // The card's subject is the first spot's line; refresh takes a set subject as the sign that
    // the card is in use.
    card_->setSubject(spots.front().lineID);
    placeViews();
}

void EmptySpotsFeature::acceptCard()
{
    // The spots are read again because the project may have changed since the card was offered. If
    // none is left, the card goes away without any feel.
    const auto spots = host_->project().emptySpots();
    if (spots.empty()) {
        card_->setSubject(std::nullopt);
        return;
    }
    playFeel(context_, VideoFeel::step);
    open(spots.front().lineID);
}

void EmptySpotsFeature::setPlaceholder(std::optional<QRectF> rect)
{
    if (context_.preview)
        context_.preview->setSpotPlaceholderRect(rect);
}

// Gives the placeholder as fractions of the frame: 0.4 wide, centred across, and as high as it
// takes to be square on screen for the project's aspect.
QRectF EmptySpotsFeature::placeholderRect(const EmptySpot& spot, const EditProject& project)
{
    const double d = YDVideoEditModel::timeline(project).duration;
    // Keeps the time at least half a second before the end: in a 10 s edit a spot at 9.8 is looked
    // up at 9.5. Edits shorter than half a second use 0.
    const double t = d <= 0 ? 0 : std::min(spot.time, std::max(d - 0.5, 0.0));
    const double y = YDVideoEditModel::overlaySlot(project, 0.5, 0.3, t, t + 3);
    double h = 0.4;
    switch (project.aspect) {
    case EditAspect::ratio9x16:
        // A 9:16 frame is taller than wide, so a square of 0.4 of the width is 0.4 × 9 / 16 =
        // 0.225 of the height.
        h = 0.225;
        break;
    case EditAspect::ratio4x5:
        h = 0.32;
        break;
    case EditAspect::ratio1x1:
        h = 0.4;
        break;
    case EditAspect::ratio16x9:
        // Worked out from the left in doubles, about 0.711; a bracketed 16 / 9 would be an integer
        // division giving 1.
        h = 0.4 * 16 / 9;
        break;
    }
    // `y` is the middle of the slot: at 0.3 with a height of 0.225 the top is 0.1875.
    return QRectF(0.3, y - h / 2, 0.4, h);
}

void EmptySpotsFeature::open(const QUuid& lineID)
{
    const auto spots = host_->project().emptySpots();
    const auto found = std::find_if(spots.begin(), spots.end(), [&](const EmptySpot& s) { return s.lineID == lineID; });
    // The line may have no empty spot any more, for example after it was filled; the views then
    // stay as they are.
    if (found == spots.end())
        return;
    const EmptySpot spot = *found;
    card_->setSubject(std::nullopt);
    // Comes before the panel gets its content: selectionChanged closes a filled panel when the
    // selection becomes empty, so in the other order the new panel could close at once.
    host_->clearSelection();
    host_->seek(spot.time);
    panel_->setContent(EmptySpotPanelView::Content::spotOf(spot));
    setPlaceholder(placeholderRect(spot, host_->project()));
    placeViews();
}

void EmptySpotsFeature::closePanel()
{
    setPlaceholder(std::nullopt);
    panel_->setContent(std::nullopt);
}

// Drawing and picking leave the panel open; refresh moves it on once the project no longer lists
// the spot as empty. Leaving only closes the panel, and the spot stays empty in the project.
void EmptySpotsFeature::perform(const EmptySpotPanelView::Action& action)
{
    switch (action.kind) {
    case EmptySpotPanelView::Action::Kind::draw:
        host_->drawOverlay(action.spot);
        break;
    case EmptySpotPanelView::Action::Kind::pick:
        host_->pickOverlay(action.spot);
        break;
    case EmptySpotPanelView::Action::Kind::fill:
        open(action.spot.lineID);
        break;
    case EmptySpotPanelView::Action::Kind::leave:
        playFeel(context_, VideoFeel::step);
        closePanel();
        break;
    }
}

void EmptySpotsFeature::showLeft(const std::vector<EmptySpot>& spots)
{
    if (spots.empty()) {
        setPlaceholder(std::nullopt);
        panel_->setContent(std::nullopt);
        return;
    }
    // The first spot is the next to fill, and the count includes it: three empty spots show the
    // first one with a count of 3.
    panel_->setContent(EmptySpotPanelView::Content::left(spots.front(), int(spots.size())));
    placeViews();
}

void EmptySpotsFeature::refresh()
{
    const EditProject& project = host_->project();
    const auto spots = project.emptySpots();
    if (context_.timeline)
        context_.timeline->setEmptySpots(spots);
    // Only a card that already has a subject is updated, so a project change never brings up the
    // card by itself.
    if (card_->subject())
        offerCard(spots, project);
    // This refers to the panel's own content, which setContent replaces, so nothing below may read
    // the old spot through it after such a call.
    const auto& content = panel_->content();
    if (!content)
        return;
    if (content->kind == EmptySpotPanelView::Content::Kind::left) {
        showLeft(spots);
        return;
    }
    // Matched by line, not by whole value, so a spot whose time or words changed keeps its panel
    // and gets the new values.
    const auto found = std::find_if(spots.begin(), spots.end(),
                                    [&](const EmptySpot& s) { return s.lineID == content->spot.lineID; });
    if (found != spots.end()) {
        panel_->setContent(EmptySpotPanelView::Content::spotOf(*found));
        setPlaceholder(placeholderRect(*found, project));
        placeViews();
    } else {
        // The placeholder belonged to the spot that is gone, and showLeft doesn't clear it while
        // other spots are left.
        setPlaceholder(std::nullopt);
        showLeft(spots);
    }
}

void EmptySpotsFeature::projectChanged(bool) { refresh(); }

void EmptySpotsFeature::selectionChanged()
{
    const EditorSelection selection = host_->selection();
    // Selecting something withdraws the card's offer; clearing the selection leaves the card
    // alone.
    if (selection.kind() != EditorSelection::Kind::none)
        card_->setSubject(std::nullopt);
    const auto& content = panel_->content();
    // The panel of spots left stays when an image becomes selected, so its offer survives that.
    // Any other change closes it, an emptied selection included, and a panel for a single spot
    // closes in every case.
    if (content && content->kind == EmptySpotPanelView::Content::Kind::left
        && selection.kind() == EditorSelection::Kind::image)
        return;
    if (content)
        closePanel();
}

void EmptySpotsFeature::playingChanged(bool playing)
{
    const auto& content = panel_->content();
    // A spot's panel and placeholder belong to one moment, which playback leaves. The panel of
    // spots left isn't tied to the playhead and stays open.
    if (playing && content && content->kind == EmptySpotPanelView::Content::Kind::spot)
        closePanel();
}

} // namespace YDVideoEditor
