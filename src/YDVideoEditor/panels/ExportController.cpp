/*
 * Builds the export panel, estimates the file's size and hands the export to the host. With an
 * export destination configured the panel is a dialog whose rows showState swaps between settings,
 * progress and result; without one it is a sheet that closes as the export starts. wanted keeps
 * what the user picked, while the rows and the export use effectiveSettings, which applies the
 * cloud copies' limit. An estimate is first drawn from track data and drawn again once
 * measurePicture's background sample arrives. running_ is set while a dialog export is under way,
 * and decides what a reopened dialog shows and whether progress reports count. Callbacks hold the
 * controller weakly, so it must be owned by a shared_ptr.
 */
#include "YDVideoEditor/panels/ExportController.h"

#include "YDVideoEditorCore/render/CompositionBuilder.h"
#include "YDVideoEditorCore/render/ExportPictureSample.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "platform/runtime/Executor.h"

#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Traits.h"

#include <QDir>
#include <QPainter>
#include <numbers>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::ExportSettings;
using YDVideoEditorCore::VideoFeel;

namespace {

// The order is shared with the sheet's 1080p and 4K labels and with the index its onSelect
// receives; change them together.
const std::vector<ExportSettings::Resolution> sheetResolutions{ExportSettings::Resolution::p1080,
                                                                ExportSettings::Resolution::p2160};

QString fpsText(int rate) { return QString::number(rate) + QStringLiteral(" fps"); }

// A row placed `gap` points below what comes before it.
class GapView : public ui::LayoutCallbackView {
public:
    // Takes the row over as a child, so the row is deleted with this view.
    GapView(QWidget* row, double gap) : row_(row), gap_(gap)
    {
        row->setParent(this);
        row->show();
        // The height is kept from going negative while the view is still shorter than its gap.
        onLayout = [this] { ui::setFrame(row_, QRectF(0, gap_, width(), std::max(0.0, double(height()) - gap_))); };
        setHeightFollowsWidth();
    }
    // The gap plus the larger of the row's minimum and fitted heights: a gap of 20 over a row with
    // a minimum of 44 that fits in 30 gives 64.
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // A row of fixed height (the export button) keeps it.
        return QSizeF(size.width(),
                      gap_ + std::max(double(row_->minimumHeight()), ui::fittingSize(row_, size.width()).height()));
    }

private:
    QWidget* row_;
    double gap_;
};

QWidget* withGap(QWidget* row, double gap) { return new GapView(row, gap); }

PanelGroupRow* group(std::vector<QWidget*> rows, const EditorTheme& theme, double gap)
{
    auto* row = new PanelGroupRow(std::move(rows), theme);
    row->setUpViews(gap);
    return row;
}

// Keeps the spoken value equal to the shown one, and asks for layout because the new text may have
// another width.
void setValue(PanelValueRow* row, const QString& text)
{
    row->valueLabel()->setText(text);
    row->setAccessibilityValue(text);
    row->setNeedsLayout();
}

// Where the snapped rate sits in ExportSettings::frameRates, which is also the order of the choice
// buttons; index 1 is the fallback for a rate that is not in the list.
int snappedIndex(const ExportSettings& settings)
{
    const int rate = settings.snappedFrameRate();
    for (std::size_t i = 0; i < ExportSettings::frameRates.size(); ++i)
        if (ExportSettings::frameRates[i] == rate)
            return int(i);
    return 1;
}

} // namespace

// MARK: - The sheet's rows

ExportController::SheetRows::SheetRows(const EditorTheme& theme, bool picks) : picksResolution(picks)
{
    // picks decides whether the resolution row opens at all. The choices row is built either way,
    // so update can write to it without a test.
    resolution = new PanelValueRow(QStringLiteral("Resolution"), theme);
    resolution->setUpViews(picks);
    resolutions = new PanelChoicesRow({QStringLiteral("1080p"), QStringLiteral("4K")}, theme);
    resolutions->setUpViews();
    frameRate = new PanelValueRow(QStringLiteral("Frame rate"), theme);
    frameRate->setUpViews(true);
    std::vector<QString> rates;
    // Built in the order of ExportSettings::frameRates, because onSelect turns the chosen index
    // straight back into a rate from that list.
    for (int rate : ExportSettings::frameRates)
        rates.push_back(fpsText(rate));
    frameRates = new PanelChoicesRow(rates, theme);
    frameRates->setUpViews();
    length = new PanelValueRow(QStringLiteral("Length"), theme);
    length->setUpViews(false);
    size = new PanelValueRow(QStringLiteral("Size"), theme);
    size->setUpViews(false);
}

// Redraws the rows entirely from the arguments and from open, so it can be called after any
// change. Being a single optional, open lets at most one list of choices show.
void ExportController::SheetRows::update(const ExportSettings& settings, std::int64_t estimate, double duration)
{
    setValue(resolution, resolutionText(settings.resolution));
    setValue(frameRate, fpsText(settings.snappedFrameRate()));
    setValue(length, clockText(duration));
    setValue(size, sizeText(estimate));
    for (auto [row, setting] : {std::pair{resolution, Setting::resolution}, std::pair{frameRate, Setting::frameRate}}) {
        // A row that does not open has no chevron to turn, and a hint about choices would mislead
        // a screen reader's user.
        if (!row->opens())
            continue;
        const bool shown = open == setting;
        row->setChevronTurned(shown);
        row->setAccessibilityHint(shown ? QStringLiteral("Hides the choices") : QStringLiteral("Shows the choices"));
    }
    resolutions->setVisible(open == Setting::resolution);
    frameRates->setVisible(open == Setting::frameRate);
    // Stays empty when the resolution is not one the sheet offers, such as 720p under a cloud
    // copies' limit; no choice is then marked.
    std::optional<int> chosen;
    for (std::size_t i = 0; i < sheetResolutions.size(); ++i)
        if (sheetResolutions[i] == settings.resolution)
            chosen = int(i);
    resolutions->showSelection(chosen);
    frameRates->showSelection(snappedIndex(settings));
}

// The dialog's settings rows and the project they were built for.
struct ExportController::DialogRows {
    // A copy from when the rows were built. refreshDialog measures and estimates this one and does
    // not go back to the store.
    EditProject project;
    std::vector<ExportSettings::Resolution> resolutionList;
    // The highest resolution the cloud copies allow, empty without copies; larger choices are
    // shown disabled.
    std::optional<ExportSettings::Resolution> cap;
    // The row pointers do not own anything: the widgets belong to the dialog, and this struct is
    // kept alive by a callback stored in one of them, so both go together.
    PanelValueRow* resolution;
    PanelDetailChoicesRow* resolutions;
    PanelValueRow* frameRate;
    PanelChoicesRow* frameRates;
    PanelValueRow* length;
    PanelValueRow* size;
};

// MARK: - Controller

ExportController::ExportController(EditorContext context, EditorSheetHost* sheets,
                                   std::function<bool()> captionsStillComing)
    : context_(std::move(context)), sheets_(sheets), captionsStillComing_(std::move(captionsStillComing))
{
}

QString ExportController::resolutionText(Resolution resolution) { return YDVideoEditModel::title(resolution); }

QString ExportController::sizeText(std::int64_t bytes)
{
    // An estimate below one byte means there is nothing to show a size for, so a dash stands in
    // its place.
    return bytes < 1 ? QStringLiteral("—") : QStringLiteral("~") + fileSizeText(bytes);
}

// Lowers a copy and leaves wanted as it is: with 2160p wanted and copies of at most 1080p the
// result is 1080p, and once the project has no more cloud copies the 2160p choice is back. A host
// that is gone counts as no copies.
ExportSettings ExportController::effectiveSettings() const
{
    ExportSettings settings = wanted;
    const auto& copies = context_.configuration.cloudCopies;
    auto held = host.lock();
    if (copies && held && !held->cloudCopySources().isEmpty() && copies->maxResolution < wanted.resolution)
        settings.resolution = copies->maxResolution;
    return settings;
}

// The copies' settings and how many sources use them, or nothing when the host is gone or the
// project uses none. The count is what the export note is worded with.
std::optional<std::pair<EditorCloudCopies, int>> ExportController::activeCloudCopies() const
{
    const auto& copies = context_.configuration.cloudCopies;
    auto held = host.lock();
    if (!copies || !held || held->cloudCopySources().isEmpty())
        return std::nullopt;
    return std::pair{*copies, int(held->cloudCopySources().size())};
}

void ExportController::open()
{
    // Done before the project is read, so the clip check and the estimate see the finished edit.
    context_.store->commitInteractiveChange();
    // While an export runs the dialog opens even over an emptied project, since it shows the
    // progress and holds Cancel.
    if (!running_ && context_.store->project().clips.empty()) {
        playFeel(context_, VideoFeel::failure);
        showToast(context_, QStringLiteral("Add a clip to export"), EditorIcon::film, QStringLiteral("film"));
        return;
    }
    PanelTransport::pause(context_);
    EditorPanelController* panel = makePanel();
    if (sheets_)
        sheets_->show(panel);
}

EditorPanelController* ExportController::makePanel()
{
    if (context_.configuration.exportDestination)
        return makeDialog();
    const auto copies = activeCloudCopies();
    // The sheet offers 1080p and 4K, so a limit of 1080p or lower leaves nothing to choose and the
    // resolution row is built closed; a limit above 1080p still lets it open.
    const bool picks = !(copies && copies->first.maxResolution <= Resolution::p1080);
    rows_ = std::make_shared<SheetRows>(context_.theme, picks);
    auto rows = rows_;
    std::vector<QWidget*> first{rows->resolution};
    // A choices row that is not offered is hidden inside the resolution row, which gives it an
    // owner to delete it; update goes on writing to it.
    if (picks)
        first.push_back(rows->resolutions);
    else
        rows->resolutions->setParent(rows->resolution), rows->resolutions->hide();
    bool note = false;
    if (copies && copies->first.exportNote) {
        first.push_back(new PanelNoteRow(copies->first.exportNote(copies->second), context_.theme));
        note = true;
    }
    std::vector<QWidget*> panelRows{group(first, context_.theme, note ? 12 : 0),
                                    group({rows->frameRate, rows->frameRates}, context_.theme, 0),
                                    group({rows->length}, context_.theme, 0), group({rows->size}, context_.theme, 0)};
    if (captionsStillComing_ && captionsStillComing_())
        panelRows.push_back(
            withGap(new PanelNoteRow(QStringLiteral("The new take's captions are still coming."), context_.theme), 14));
    // The widgets store the callbacks below, and a strong reference there would keep the
    // controller alive for as long as the panel exists.
    std::weak_ptr<ExportController> weak = weak_from_this();
    auto* startRow = new PanelButtonsRow({PanelButtonsRow::Item{QStringLiteral("Export video"), EditorIcon::save,
                                                                PanelButtonsRow::Style::primary,
                                                                [weak] {
                                                                    if (auto self = weak.lock())
                                                                        self->start();
                                                                }}},
                                         context_.theme);
    startRow->buttons().front()->setAccessibilityIdentifier(QStringLiteral("editor.export.start"));
    panelRows.push_back(withGap(startRow, 20));
    auto* panel = new EditorPanelController(QStringLiteral("Export"), std::nullopt, context_.theme, panelRows);
    // Spacing comes from the gaps of the wrapped rows, and has to be set before the view loads.
    panel->setRowSpacing(0);
    panel->setDefaultButton(startRow->buttons().front());
    QPointer<EditorPanelController> weakPanel = panel;
    // Weak because refresh is stored in the rows' own onToggle; a strong reference would make the
    // rows keep themselves alive.
    std::weak_ptr<SheetRows> weakRows = rows;
    auto refresh = [weak, weakRows, weakPanel] {
        auto self = weak.lock();
        auto held = weakRows.lock();
        if (self && held)
            self->refreshRows(held, weakPanel);
    };
    rows->onToggle = [weak, refresh, weakPanel] {
        auto self = weak.lock();
        if (!self)
            return;
        playFeel(self->context_, VideoFeel::tap);
        refresh();
        // Showing or hiding choices moves the rows below them. Before the view loads there is no
        // stack to lay out.
        if (weakPanel && weakPanel->isViewLoaded())
            weakPanel->stack()->setNeedsLayout();
    };
    // Choosing the open setting closes it, and choosing the other one swaps the lists: with the
    // resolutions open, a tap on the frame rate leaves just the rates showing.
    rows->resolution->addAction(ui::ControlEvent::primaryActionTriggered, [weakRows] {
        if (auto held = weakRows.lock()) {
            held->open = held->open == SheetRows::Setting::resolution
                             ? std::nullopt
                             : std::optional(SheetRows::Setting::resolution);
            if (held->onToggle)
                held->onToggle();
        }
    });
    rows->frameRate->addAction(ui::ControlEvent::primaryActionTriggered, [weakRows] {
        if (auto held = weakRows.lock()) {
            held->open = held->open == SheetRows::Setting::frameRate ? std::nullopt
                                                                     : std::optional(SheetRows::Setting::frameRate);
            if (held->onToggle)
                held->onToggle();
        }
    });
    // Writes the choice to wanted; the refresh then shows what the cloud copies' limit makes of
    // it.
    rows->resolutions->onSelect = [weak, refresh](int i) {
        if (auto self = weak.lock()) {
            self->wanted.resolution = i == 0 ? Resolution::p1080 : Resolution::p2160;
            refresh();
        }
    };
    rows->frameRates->onSelect = [weak, refresh](int i) {
        if (auto self = weak.lock()) {
            self->wanted.frameRate = ExportSettings::frameRates[std::size_t(i)];
            refresh();
        }
    };
    // Fills in the first values before the panel is shown. The refit inside does nothing yet,
    // because the panel is not the host's active one.
    refreshRows(rows, panel);
    return panel;
}

// Gives the size from the measured picture when one fits this project and these settings, and
// otherwise from the sources' track data. Captions are counted apart in both cases.
std::int64_t ExportController::estimatedBytes(const EditProject& project, const ExportSettings& settings) const
{
    // The captions cost what their lines show for, over a calm picture.
    double captionSeconds = 0;
    // Adds up how long the lines are on screen: lines from 1 to 3 s and from 4 to 5.5 s make 3.5
    // s. With captions switched off it stays 0.
    if (project.captions.enabled)
        for (const auto& line : YDVideoEditModel::captionLines(project))
            captionSeconds += line.end - line.start;
    const YDVideoEditModel::Timeline timeline = YDVideoEditModel::timeline(project);
    // A sample taken at other settings or of another picture would give a wrong size. Duration and
    // captions still come from the project passed in, not from the measured one.
    if (measured_ && measured_->settings == settings && YDVideoEditorCore::hasSamePicture(measured_->project, project))
        return settings.estimatedBytes(project.aspect, timeline.duration, measured_->bytes, captionSeconds);
    // Until the picture is measured: what each clip shows, from its source's loaded
    // video track; a source not loaded yet counts as camera-like footage.
    std::vector<YDVideoEditModel::ExportSourceStretch> stretches;
    stretches.reserve(timeline.placements.size());
    for (const auto& placement : timeline.placements) {
        // Just the duration is certain here; the other fields keep their defaults unless the
        // source's video track is loaded.
        YDVideoEditModel::ExportSourceStretch stretch{.seconds = placement.duration};
        if (context_.library) {
            const auto& sources = context_.library->sources();
            if (const auto found = sources.find(placement.clip.source); found != sources.end() && found->second.videoTrack) {
                const media::AssetTrack& video = *found->second.videoTrack;
                stretch.pixels = video.naturalSize.toSize();
                stretch.frameRate = video.nominalFrameRate;
                stretch.bitsPerSecond = video.estimatedDataRate;
            }
        }
        stretches.push_back(stretch);
    }
    return settings.estimatedBytes(project.aspect, timeline.duration, stretches, captionSeconds);
}

// The task holds the controller weakly and would end by itself; cancelling spares the work that
// nobody waits for.
ExportController::~ExportController() { stopMeasuring(); }

void ExportController::stopMeasuring()
{
    if (measuringTask_)
        measuringTask_->cancel();
    measuringTask_.reset();
    // Cleared along with the task, or measurePicture would take the cancelled sample for one still
    // on its way and never start another.
    measuring_.reset();
}

// Starts a background sample of the picture unless a matching one is done or under way, and calls
// measured when a new one arrives. It returns without measuring when the library is missing, there
// are no clips or a source is not loaded; a later refresh tries again.
void ExportController::measurePicture(const EditProject& project, const ExportSettings& settings,
                                      std::function<void()> measured)
{
    // Replaced even when no new sample starts, so that one already running reports to the rows on
    // screen now.
    remeasured_ = std::move(measured);
    const auto same = [&](const EditProject& other, const ExportSettings& otherSettings) {
        return otherSettings == settings && YDVideoEditorCore::hasSamePicture(other, project);
    };
    // This also ends the round trip: the callback redraws the rows, which call back in here, and
    // the stored result stops a second measurement.
    if ((measured_ && same(measured_->project, measured_->settings)) || (measuring_ && same(measuring_->first, measuring_->second)))
        return;
    // A sample for older settings or another picture is of no more use and gives up its threads.
    stopMeasuring();
    if (!context_.library || project.clips.empty())
        return;
    // Only the edit's own footage measures its picture.
    YDVideoEditorCore::LoadedSources sources = context_.library->sources();
    // One missing source is enough to stop, since the sample needs the footage of each clip.
    for (const auto& clip : project.clips)
        if (!sources.count(clip.source))
            return;
    measuring_ = std::pair{project, settings};
    std::weak_ptr<ExportController> weak = weak_from_this();
    // Project, sources and settings are captured as copies, because the measuring runs off the
    // main thread while the user may go on editing.
    measuringTask_ = runtime::spawnOnMain([weak, project, sources, settings]() -> runtime::Task<void> {
        co_await runtime::resumeOn(runtime::threadPoolExecutor());
        const auto bytes = co_await YDVideoEditorCore::ExportPictureSample::measure(project, sources, settings,
                                                                                  QDir::tempPath());
        // The controller's fields belong to the main thread, so the task returns there before it
        // locks and touches them.
        co_await runtime::resumeOnMain();
        auto self = weak.lock();
        // After a cancel, measuring_ may already describe a newer sample, which this one must not
        // clear.
        if (!self || runtime::isCancelled())
            co_return;
        self->measuring_.reset();
        // A failed sample stores nothing: the track-based estimate stays, and the next refresh may
        // measure again.
        if (!bytes)
            co_return;
        // Stored before the callback, whose redraw looks for it in estimatedBytes.
        self->measured_ = MeasuredPicture{.project = project, .settings = settings, .bytes = *bytes};
        if (self->remeasured_)
            self->remeasured_();
    });
}

// Draws the sheet's rows from the store's current project, then asks for a measured size, which
// leads back here when it comes. It runs for the first fill, after a toggle or choice, and after a
// measurement.
void ExportController::refreshRows(const std::shared_ptr<SheetRows>& rows, EditorPanelController* panel)
{
    const ExportSettings settings = effectiveSettings();
    const EditProject& project = context_.store->project();
    const double duration = YDVideoEditModel::timeline(project).duration;
    rows->update(settings, estimatedBytes(project, settings), duration);
    std::weak_ptr<ExportController> weak = weak_from_this();
    std::weak_ptr<SheetRows> weakRows = rows;
    QPointer<EditorPanelController> weakPanel = panel;
    measurePicture(project, settings, [weak, weakRows, weakPanel] {
        auto self = weak.lock();
        auto held = weakRows.lock();
        // A sheet opened since then has replaced rows_; the result is not drawn into the old rows.
        if (self && held && self->rows_ == held)
            self->refreshRows(held, weakPanel);
    });
    // Last, because opening or closing a list of choices changes the content's height.
    refit(panel);
}

void ExportController::refit(EditorPanelController* panel)
{
    // Until the panel is on screen and active the host has no size to correct; it measures the
    // content itself when it shows the panel.
    if (panel && sheets_ && sheets_->activePanel() == panel && panel->hosting.isPresentedKind() && panel->isPresented())
        sheets_->fit(panel);
}

// Created empty and filled by showState from running_, so a dialog opened during an export shows
// its progress and not the settings.
EditorPanelController* ExportController::makeDialog()
{
    auto* panel = new EditorPanelController(QStringLiteral("Export"), std::nullopt, context_.theme, {});
    // In the wide layout this sends the panel to a dialog and not to the inspector; in the column
    // layout the host shows it as a sheet all the same.
    panel->placement = EditorPanelController::Placement::dialog;
    panel->setRowSpacing(0);
    std::weak_ptr<ExportController> weak = weak_from_this();
    QPointer<EditorPanelController> weakPanel = panel;
    // Set before the host gets the panel; show then wraps this callback and runs it ahead of its
    // own.
    panel->onDismiss = [weak, weakPanel] {
        if (auto self = weak.lock())
            self->dialogDismissed(weakPanel);
    };
    dialog_ = panel;
    showState(running_, panel);
    return panel;
}

// Builds a fresh set of settings rows, with message as a warning above the button when an export
// has failed, and fills them through refreshDialog at the end.
std::vector<QWidget*> ExportController::settingsRows(const std::optional<QString>& message)
{
    auto rows = std::make_shared<DialogRows>();
    rows->project = context_.store->project();
    const auto copies = activeCloudCopies();
    // With a limit of 1080p or less, 720p is added so that there is still something to pick: a
    // limit of 1080p leaves 720p and 1080p open and shows 2160p disabled.
    if (copies && copies->first.maxResolution <= Resolution::p1080) {
        rows->resolutionList = {Resolution::p720, Resolution::p1080, Resolution::p2160};
        rows->cap = copies->first.maxResolution;
    } else {
        rows->resolutionList = sheetResolutions;
        if (copies)
            rows->cap = copies->first.maxResolution;
    }
    const EditorTheme& theme = context_.theme;
    rows->resolution = new PanelValueRow(QStringLiteral("Resolution"), theme);
    rows->resolution->setUpViews(false);
    std::vector<PanelDetailChoicesRow::Choice> choices;
    for (Resolution r : rows->resolutionList) {
        // The pixel size depends on the project's aspect as well as on the resolution, so it is
        // worked out for each choice.
        const QSize size = YDVideoEditModel::renderSize(rows->project.aspect, r);
        choices.push_back({resolutionText(r), QStringLiteral("%1×%2").arg(size.width()).arg(size.height())});
    }
    rows->resolutions = new PanelDetailChoicesRow(choices, theme);
    rows->frameRate = new PanelValueRow(QStringLiteral("Frame rate"), theme);
    rows->frameRate->setUpViews(false);
    std::vector<QString> rates;
    for (int rate : ExportSettings::frameRates)
        rates.push_back(fpsText(rate));
    rows->frameRates = new PanelChoicesRow(rates, theme);
    rows->frameRates->setUpViews();
    rows->length = new PanelValueRow(QStringLiteral("Length"), theme);
    rows->length->setUpViews(false);
    rows->size = new PanelValueRow(QStringLiteral("Size"), theme);
    rows->size->setUpViews(false);
    auto* saveTo = new PanelValueRow(QStringLiteral("Save to"), theme);
    saveTo->setUpViews(false);
    const QString name = context_.configuration.exportDestination ? context_.configuration.exportDestination->name
                                                                  : QString();
    saveTo->valueLabel()->setText(name);
    saveTo->setValueImage(ui::systemSymbolImage(QStringLiteral("folder"), 15, ui::SymbolWeight::regular, 2),
                          theme.colors().textSecondary);
    saveTo->setAccessibilityValue(name);

    std::vector<QWidget*> list{group({rows->resolution, rows->resolutions}, theme, 0),
                               group({rows->frameRate, rows->frameRates}, theme, 0), group({rows->length}, theme, 0),
                               group({rows->size}, theme, 0), group({saveTo}, theme, 0)};
    std::weak_ptr<ExportController> weak = weak_from_this();
    if (copies && copies->first.exportNote) {
        std::optional<PanelWarningRow::Link> link;
        // The warning gets its link when the remedy is finding originals and canFindOriginals says
        // at least one can be found; otherwise it is plain text.
        const auto* find = std::get_if<EditorCloudCopyRemedy::FindOriginals>(&copies->first.remedy.kind);
        if (find && canFindOriginals())
            link = PanelWarningRow::Link{find->linkTitle, [weak] {
                                             if (auto self = weak.lock())
                                                 self->findOriginalsFromNote();
                                         }};
        list.push_back(withGap(new PanelWarningRow(copies->first.exportNote(copies->second), link, theme), 14));
    }
    if (message)
        list.push_back(withGap(new PanelWarningRow(*message, std::nullopt, theme), 14));
    if (captionsStillComing_ && captionsStillComing_())
        list.push_back(withGap(new PanelNoteRow(QStringLiteral("The new take's captions are still coming."), theme), 14));
    auto* startButton = makeExportButton(QStringLiteral("Export"), QImage(), theme.colors().accent,
                                         theme.colors().onAccent, theme, [weak] {
                                             if (auto self = weak.lock())
                                                 self->start();
                                         });
    // showState finds the button by this identifier to make it Return's button, so the two strings
    // must stay the same.
    startButton->setAccessibilityIdentifier(QStringLiteral("editor.export.start"));
    list.push_back(withGap(startButton, 20));
    // The choice rows own the dialog rows' state through their callbacks.
    rows->resolutions->onSelect = [weak, held = rows](int i) {
        auto self = weak.lock();
        if (!self || i < 0 || i >= int(held->resolutionList.size()))
            return;
        const Resolution chosen = held->resolutionList[std::size_t(i)];
        // Compared with the effective resolution, so tapping the one already marked changes
        // nothing. With 2160p wanted but limited to 1080p, a tap on 1080p leaves the wish for
        // 2160p in place.
        if (chosen == self->effectiveSettings().resolution)
            return;
        self->wanted.resolution = chosen;
        self->refreshDialog(held);
    };
    // One owner is enough, so this callback and the measuring one hold the rows weakly and do
    // nothing once they are replaced.
    std::weak_ptr<DialogRows> weakRows = rows;
    rows->frameRates->onSelect = [weak, weakRows](int i) {
        auto self = weak.lock();
        auto held = weakRows.lock();
        if (!self || !held)
            return;
        self->wanted.frameRate = ExportSettings::frameRates[std::size_t(i)];
        self->refreshDialog(held);
    };
    refreshDialog(rows);
    return list;
}

// Writes values, size and marks into the dialog's rows from the current effective settings. It
// leads back here through measurePicture when a sample arrives, unless the rows were replaced
// meanwhile.
void ExportController::refreshDialog(const std::shared_ptr<DialogRows>& rows)
{
    const ExportSettings settings = effectiveSettings();
    const double duration = YDVideoEditModel::timeline(rows->project).duration;
    setValue(rows->resolution, resolutionText(settings.resolution));
    setValue(rows->frameRate, fpsText(settings.snappedFrameRate()));
    setValue(rows->length, clockText(duration));
    setValue(rows->size, sizeText(estimatedBytes(rows->project, settings)));
    std::weak_ptr<ExportController> weak = weak_from_this();
    std::weak_ptr<DialogRows> weakRows = rows;
    measurePicture(rows->project, settings, [weak, weakRows] {
        auto self = weak.lock();
        if (auto held = weakRows.lock(); self && held)
            self->refreshDialog(held);
    });
    std::optional<int> chosen;
    std::vector<int> disabled;
    for (std::size_t i = 0; i < rows->resolutionList.size(); ++i) {
        if (rows->resolutionList[i] == settings.resolution)
            chosen = int(i);
        // The copies are looked up again at each refresh: when none are left in the project, the
        // stored cap no longer disables anything.
        if (activeCloudCopies() && rows->cap && rows->resolutionList[i] > *rows->cap)
            disabled.push_back(int(i));
    }
    rows->resolutions->showSelection(chosen, disabled);
    rows->frameRates->showSelection(snappedIndex(settings));
}

// Replaces the dialog's title, rows and default button to match the state. No state and a failure
// both give the settings, the failure with its message; an export in progress keeps its view and
// is updated in place.
void ExportController::showState(const std::optional<EditorExportProgress>& state, EditorPanelController* dialog)
{
    if (!dialog)
        return;
    std::weak_ptr<ExportController> weak = weak_from_this();
    QPointer<EditorPanelController> weakDialog = dialog;
    std::vector<QWidget*> rows;
    // Return's button in each state: Export, nothing while it runs, Show in folder after.
    ui::Control* primary = nullptr;
    // The button sits inside a gap view, so the row itself is tried first and then what it
    // contains.
    const auto startIn = [](const std::vector<QWidget*>& list) -> ui::Control* {
        for (QWidget* row : list) {
            if (row->objectName() == QLatin1String("editor.export.start"))
                return dynamic_cast<ui::Control*>(row);
            if (auto* inside = row->findChild<ui::Control*>(QStringLiteral("editor.export.start")))
                return inside;
        }
        return nullptr;
    };
    if (!state) {
        dialog->setPanelTitle(QStringLiteral("Export"));
        rows = settingsRows(std::nullopt);
        primary = startIn(rows);
    } else if (const auto* failed = std::get_if<EditorExportProgress::Failed>(&state->state)) {
        dialog->setPanelTitle(QStringLiteral("Export"));
        rows = settingsRows(QStringLiteral("Couldn't export. ") + failed->message);
        primary = startIn(rows);
    } else if (const auto* exporting = std::get_if<EditorExportProgress::Exporting>(&state->state)) {
        dialog->setPanelTitle(QStringLiteral("Exporting"));
        // The type of the first row tells whether progress is already on screen; returning early
        // keeps that view, and with it the Cancel button, from being rebuilt at each report.
        if (!dialog->rows().empty())
            if (auto* view = dynamic_cast<ExportingView*>(dialog->rows().front())) {
                // In place; the dialog grows only when the file card comes or goes, so
                // that Cancel stays in view.
                if (view->update(exporting->secondsLeft, exporting->fileName, exporting->detail, exporting->fraction))
                    refit(dialog);
                return;
            }
        auto* view = new ExportingView(context_.theme);
        view->setUpViews();
        view->onCancel = [weak, weakDialog] {
            if (auto self = weak.lock())
                self->cancel(weakDialog);
        };
        // Filled before it is handed over, so the dialog is measured with its real content.
        view->update(exporting->secondsLeft, exporting->fileName, exporting->detail, exporting->fraction);
        rows = {view};
    } else if (const auto* exported = std::get_if<EditorExportProgress::Exported>(&state->state)) {
        dialog->setPanelTitle(std::nullopt);
        auto* view = new ExportedView(context_.theme);
        view->setUpViews();
        // The label lays out a line separator, not a line feed, as a break.
        view->fileLabel()->setText(exported->fileName + QChar(QChar::LineSeparator) + exported->detail);
        view->onShow = [weak] {
            if (auto self = weak.lock())
                self->showExportedFile();
        };
        view->onDone = [weakDialog] { dismissPanel(weakDialog); };
        primary = view->showButton();
        rows = {view};
    }
    // Comes before setRows, which deletes the old rows and with them the button that was the
    // default until now. It is null during an export, so Return does nothing then.
    dialog->setDefaultButton(primary);
    dialog->setRows(std::move(rows));
    refit(dialog);
}

void ExportController::dismissPanel(EditorPanelController* panel)
{
    if (panel)
        panel->dismiss(true);
}

void ExportController::start()
{
    // The export itself needs the cores now.
    stopMeasuring();
    // The dialog stays open to show progress, while the sheet below is closed first and leaves the
    // rest to a toast.
    if (context_.configuration.exportDestination) {
        startInDialog();
        return;
    }
    if (sheets_ && sheets_->activePanel())
        dismissPanel(sheets_->activePanel());
    // The success feedback only follows an export the host took.
    auto held = host.lock();
    if (!held || !held->startExport(context_.store->stored(), effectiveSettings()))
        return;
    playFeel(context_, VideoFeel::done);
    showToast(context_, QStringLiteral("Exporting — keep editing"), EditorIcon::download,
              QStringLiteral("arrow.down.circle"));
}

void ExportController::startInDialog()
{
    auto held = host.lock();
    // A host that is gone or declines leaves the dialog on its settings, ready for another try.
    if (!held || !held->startExport(context_.store->stored(), effectiveSettings()))
        return;
    playFeel(context_, VideoFeel::done);
    // Set without waiting for a report: progressChanged ignores reports while running_ is empty,
    // and the dialog switches to the progress view at once.
    running_ = EditorExportProgress{EditorExportProgress::Exporting{}};
    if (dialog_)
        showState(running_, dialog_);
}

void ExportController::progressChanged(const EditorExportProgress& progress)
{
    // Drops reports that arrive after a cancel or after the end, so they cannot bring the progress
    // view back.
    if (!context_.configuration.exportDestination || !running_)
        return;
    if (std::holds_alternative<EditorExportProgress::Exporting>(progress.state)) {
        running_ = progress;
    } else if (std::holds_alternative<EditorExportProgress::Exported>(progress.state)) {
        // Cleared at the end, so a dialog opened later starts with the settings and not with this
        // result.
        running_.reset();
        playFeel(context_, VideoFeel::done);
        // With the dialog open its own rows show the result; the toast is for a user who closed it
        // and went on editing.
        if (!dialog_)
            showToast(context_, QStringLiteral("Exported to ") + context_.configuration.exportDestination->name,
                      EditorIcon::done, QStringLiteral("checkmark"));
    } else if (const auto* failed = std::get_if<EditorExportProgress::Failed>(&progress.state)) {
        running_.reset();
        playFeel(context_, VideoFeel::failure);
        if (!dialog_)
            showToast(context_, QStringLiteral("Couldn't export. ") + failed->message, EditorIcon::notice,
                      QStringLiteral("exclamationmark.circle"));
    }
    // Passes the report itself, because running_ is already empty for a finished or failed export
    // and would show the plain settings.
    if (dialog_)
        showState(progress, dialog_);
}

void ExportController::cancel(EditorPanelController* panel)
{
    // Both are cleared before the host is told, so a report sent while it cancels is ignored and
    // cannot redraw the dialog that is closing.
    running_.reset();
    dialog_ = nullptr;
    if (auto held = host.lock())
        held->cancelExport();
    dismissPanel(panel);
    showToast(context_, QStringLiteral("Export cancelled"), EditorIcon::notice, QStringLiteral("exclamationmark.circle"));
}

void ExportController::showExportedFile()
{
    if (auto held = host.lock())
        held->showExportedFile();
}

void ExportController::dialogDismissed(EditorPanelController* panel)
{
    // An older dialog's late dismissal must not clear the one now open. running_ is left alone:
    // closing the dialog does not stop the export.
    if (dialog_ == panel || (!dialog_ && !panel))
        dialog_ = nullptr;
}

// True when the remedy is finding originals and at least one cloud copy's source can be found. It
// is false during an export.
bool ExportController::canFindOriginals() const
{
    auto held = host.lock();
    if (!held || running_)
        return false;
    const auto& copies = held->configuration().cloudCopies;
    if (!copies || !std::holds_alternative<EditorCloudCopyRemedy::FindOriginals>(copies->remedy.kind))
        return false;
    for (const QUuid& source : held->cloudCopySources())
        if (copies->isFindable && copies->isFindable(source))
            return true;
    return false;
}

void ExportController::findOriginalsFromNote()
{
    std::weak_ptr<ExportController> weak = weak_from_this();
    // Asks canFindOriginals again, since an export may have started or the copies may have gone
    // while the dialog was closing.
    auto go = [weak] {
        auto self = weak.lock();
        if (!self || !self->canFindOriginals())
            return;
        if (auto held = self->host.lock())
            held->findOriginals(EditorOriginalsMoment::fromExportNote);
    };
    EditorPanelController* active = sheets_ ? sheets_->activePanel() : nullptr;
    // A presented panel is closed first and the search starts from its completion, so the two are
    // not on screen together; without one it starts right away.
    if (active && active->hosting.isPresentedKind() && active->isPresented())
        active->dismiss(true, go);
    else
        go();
}

} // namespace YDVideoEditor
