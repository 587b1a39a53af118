/*
 * Lays the sheet out once when the view loads and from then on redraws it from the model's state.
 * Taps on tiles, the export button and Try Again go to the model, and what they change comes back
 * through the state publisher to render(). The layout has to exist before the first render, which
 * writes to the column and the tiles made there.
 */
#include "Pellora/versions/ExportPackViewController.h"

#include "Pellora/common/parts/SheetColumnView.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>
#include <QPointer>

namespace Pellora {

using YDVideoEditModel::EditAspect;

namespace {

// Free functions and the class look their texts up under this one context name; changing it would
// lose the translations filed under it.
QString packScreenWords(const char* text) { return QCoreApplication::translate("ExportPackViewController", text); }

constexpr double tileSpacing = 10;

// Width divided by height: 9:16 gives 0.5625 and 4:5 gives 0.8. Every other aspect is drawn as a
// square, so a further shape needs its own case.
double glyphRatio(EditAspect aspect)
{
    switch (aspect) {
    case EditAspect::ratio9x16:
        return 0.5625;
    case EditAspect::ratio4x5:
        return 0.8;
    default:
        return 1;
    }
}

} // namespace

ExportPackViewController::ExportPackViewController(std::shared_ptr<ExportPackViewModel> viewModel,
                                                   const PelloraUI::ComponentTheme& theme)
    : viewModel_(std::move(viewModel))
    , theme_(theme)
    , status_(new PelloraUI::PelloraStateView(theme))
    , content_(nullptr) // the sheet body's column, made with the view
    , lede_(new PelloraUI::PelloraLabel(theme, PelloraUI::PelloraType::Style::body,
                                        &YDDesignSystem::ColorTokens::textSecondary))
    , named_(new PelloraUI::PelloraFootnote(theme, QString()))
    , quality_(new ExportQualityRows(theme))
    , button_(new PelloraUI::PelloraButton(theme, QString(), PelloraUI::PelloraSymbol::export_,
                                           PelloraUI::PelloraButton::Treatment::primary,
                                           PelloraUI::PelloraButton::Size::regular, {}))
{
    setDefaultButton(button_);
    lede_->setNumberOfLines(0);
    navigationItem().title = packScreenWords("Export Pack");
}

// Null until the view has loaded, since the tiles are made during layout.
PelloraUI::PelloraShapeTile* ExportPackViewController::tile(const ExportPackVideo& video) const
{
    const auto found = tiles_.find(video);
    return found == tiles_.end() ? nullptr : found->second;
}

// Only 1 takes the singular; 0 reads "Export 0 Videos". Translations must keep the %1, which the
// count replaces.
QString ExportPackViewController::buttonTitle(int count)
{
    if (count == 1)
        return packScreenWords("Export 1 Video");
    return packScreenWords("Export %1 Videos").arg(count);
}

void ExportPackViewController::viewDidLoad()
{
    auto cancel = std::make_shared<ui::BarButtonItem>();
    cancel->title = packScreenWords("Cancel");
    cancel->primaryAction = ui::guarded(this, [this] {
        viewModel_->dependencies().router->close();
    });
    navigationItem().leftBarButtonItem = cancel;

    button_->setAccessibilityIdentifier(QStringLiteral("exportPack.export"));
    // The spawned task captures the model and not the screen, so the screen is needed only at the
    // moment of the tap.
    button_->addAction(ui::ControlEvent::primaryActionTriggered, [this, alive = ui::watch(this)] {
        if (alive)
            runtime::spawnOnMain([model = viewModel_] { return model->exportPack(); });
    });
    layOut();
    // The sink uses the screen directly and so relies on its subscription ending with the screen,
    // through the bag.
    subscriptions_.add(viewModel_->statePublisher().receiveOnMain().removeDuplicates().sink(
        [this](const ExportPackViewModel::State& state) {
            render(state);
        }));
    // Draws the current state at once instead of waiting for the publisher's delivery on main. A
    // second draw of the same state changes nothing, as render() only sets values.
    render(viewModel_->state());
}

// Also records each tile in tiles_, which render() and tile() depend on; a tile left out of the
// map would never show its choice.
ui::StackView* ExportPackViewController::makeTileRow(const std::vector<ExportPackVideo>& videos)
{
    auto* row = new ui::StackView;
    row->setAxis(ui::StackView::Axis::horizontal);
    row->setDistribution(ui::StackView::Distribution::fillEqually);
    row->setSpacing(tileSpacing);
    for (const auto& video : videos) {
        auto* tile = new PelloraUI::PelloraShapeTile(
            theme_, YDVideoEditModel::toRaw(video.aspect),
            video.hasCaptions ? packScreenWords("Captions") : packScreenWords("No captions"), glyphRatio(video.aspect),
            video.hasCaptions, true);
        // The video is captured by copy because the list it comes from is a temporary in layOut().
        tile->setOnTap(ui::guarded(this, [this, video] {
            viewModel_->toggle(video);
        }));
        tiles_[video] = tile;
        row->addArrangedSubview(tile);
    }
    return row;
}

void ExportPackViewController::layOut()
{
    const auto& all = ExportPackVideo::all();
    auto* grid = new ui::StackView;
    grid->setAxis(ui::StackView::Axis::vertical);
    grid->setSpacing(tileSpacing);
    // Splits the six videos into two rows, indexes 0 to 2 and 3 to 5. The fixed 3 requires the
    // list to hold at least that many.
    grid->addArrangedSubview(makeTileRow({all.begin(), all.begin() + 3}));
    grid->addArrangedSubview(makeTileRow({all.begin() + 3, all.end()}));

    auto* place = new PelloraUI::PelloraFootnote(
        theme_, packScreenWords("They save to ") + viewModel_->dependencies().destination->placeName()
                    + packScreenWords(" one at a time. You can leave the app; Transfers shows how far along they are."));

    auto* body = new SheetColumnView(button_);
    content_ = body->column();
    const auto& spacing = YDDesignSystem::spacing();
    content_->setSpacing(spacing.threeQuarters);
    for (QWidget* view : std::initializer_list<QWidget*>{lede_, grid, quality_, named_, place})
        content_->addArrangedSubview(view);
    content_->setCustomSpacing(spacing.regular, grid);
    // Hidden until render() sees the ready phase, so empty labels and unset tiles don't show while
    // the edit is read.
    content_->setHidden(true);
    body->setOverlay(status_);
    setView(body);
    subscriptions_.add(theme_.bindToView<ui::View>(body, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.secondaryScreenBackground);
    }));
    // Comes last because the rows need the scroll view of the body built above.
    quality_->bind(viewModel_->dependencies().quality, body->scroll());
}

// Applies the whole state each time, whatever changed. The texts and tiles are set in the loading
// and failed phases too, so they are current when the column appears.
void ExportPackViewController::render(const ExportPackViewModel::State& state)
{
    switch (state.phase.kind) {
    case ExportPackViewModel::Phase::Kind::loading:
        status_->setHidden(false);
        status_->setState(PelloraUI::PelloraStateView::State::loading(packScreenWords("Reading the edit…")));
        break;
    case ExportPackViewModel::Phase::Kind::ready:
        status_->setHidden(true);
        break;
    case ExportPackViewModel::Phase::Kind::failed:
        status_->setHidden(false);
        status_->setState(PelloraUI::PelloraStateView::State::failed(
            packScreenWords("Couldn’t read the edit"), state.phase.message,
            PelloraUI::PelloraAction{packScreenWords("Try Again"), [this, alive = ui::watch(this)] {
                                         if (alive)
                                             runtime::spawnOnMain([model = viewModel_] { return model->load(); });
                                     }}));
        break;
    }
    const bool ready = state.phase.kind == ExportPackViewModel::Phase::Kind::ready;
    content_->setHidden(!ready);
    button_->setHidden(!ready);
    lede_->setText(packScreenWords("Six videos from ") + state.name
                   + packScreenWords(": every shape, with and without captions."));
    // The pieces are joined without separators, so each carries its own spaces and quotes. An edit
    // named Beach reads: Saved as “Beach · 4:5” and “Beach · 4:5 · no captions”, and so on.
    named_->label()->setText(packScreenWords("Saved as “") + state.name + packScreenWords(" · 4:5” and “") + state.name
                             + packScreenWords(" · 4:5 · no captions”, and so on."));
    // The model's chosen set decides which tiles are on, so a tile can't stay out of step with
    // what will be exported.
    for (const auto& [video, tile] : tiles_)
        tile->setOn(state.chosen.contains(video));
    const int count = int(state.chosen.size());
    button_->setTitle(buttonTitle(count));
    // Four chosen videos give an enabled "Export 4 Videos". With none chosen, or while an export
    // is running, the button is disabled, which prevents a second start from it.
    button_->setEnabled(count >= 1 && !state.isExporting);
    // New texts can change the height of the labels, so the body is asked to lay out again;
    // without a loaded view the cast gives null and this is skipped.
    if (auto* body = dynamic_cast<ui::View*>(viewIfLoaded()))
        body->setNeedsLayout();
}

} // namespace Pellora
