/*
 * Shows a scrolling column of category chips over script rows and keeps it in step with three
 * inputs: the chosen category, the saved city and the recorded scripts. viewDidLoad builds the
 * views and binds the three streams to update, which picks and words the scripts and hands them to
 * draw. A chip tap draws nothing itself: it sends the category to the view model, whose stream
 * leads back to update. Rows are replaced on each draw, while chips last until the list of
 * categories changes.
 */
#include "Pellora/earnings/EarningsScriptsViewController.h"

#include "Pellora/earnings/model/EarningsWording.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LifeToken.h"

#include <QPointer>

namespace Pellora {

namespace {
// The chip bar's own side insets, fixed whatever the spacing tokens say.
constexpr double chipSide = 16;
} // namespace

EarningsScriptsViewController::EarningsScriptsViewController(std::shared_ptr<EarningsScriptsViewModel> viewModel,
                                                             YDDesignSystem::ComponentTheme theme)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme))
{
    navigationItem().title = EarningsWording::scriptsTitle();
    navigationItem().leftBarButtonItem = std::make_shared<PelloraUI::PelloraBackBarItem>(this, theme_);
}

// Reads the rows back from the stack rather than from a list of its own, so it can't disagree with
// what is arranged. Before viewDidLoad there is no stack and the result is empty.
std::vector<EarningsScriptRow*> EarningsScriptsViewController::rowViews() const
{
    std::vector<EarningsScriptRow*> found;
    if (!rows_)
        return found;
    for (QWidget* view : rows_->arrangedSubviews())
        if (auto* row = dynamic_cast<EarningsScriptRow*>(view))
            found.push_back(row);
    return found;
}

void EarningsScriptsViewController::viewDidLoad()
{
    auto* root = new ui::LayoutCallbackView;
    root->setAccessibilityIdentifier(QStringLiteral("earnings.scripts.list"));
    subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));
    // One column scrolls as a whole: the chips, then the rows under them.
    content_ = new ui::ScrollView(root);
    chips_ = new PelloraUI::PelloraChipBar(content_->contentView());
    chips_->setAccessibilityIdentifier(QStringLiteral("earnings.scripts.chips"));
    // The bar spans the full width; its insets keep the first and last chip 16 in.
    chips_->setContentInset(ui::EdgeInsets{.top = 0, .left = chipSide, .bottom = 0, .right = chipSide});
    // Starts the bar scrolled back by its left inset, so the first chip rests 16 in instead of
    // against the edge.
    chips_->setContentOffset(QPointF(-chipSide, 0));
    rows_ = new ui::StackView;
    rows_->setAxis(ui::StackView::Axis::vertical);
    rows_->setSpacing(YDDesignSystem::spacing().half);
    rows_->setLayoutMargins({.top = 0, .left = 16, .bottom = 0, .right = 16});
    rows_->setParent(content_->contentView());
    // Heights are measured here because both depend on content: the rows' frame and the scroll
    // range follow from the chips' height, so the chips are placed first.
    root->onLayout = ui::guarded(this, [root, this] {
        const double width = root->width();
        const double columnTop = YDDesignSystem::spacing().half;
        const double columnGap = YDDesignSystem::spacing().regular;
        ui::setFrame(content_, QRectF(0, 0, width, root->height()));
        const double chipsHeight = std::max(32.0, double(chips_->sizeHint().height()));
        ui::setFrame(chips_, QRectF(0, columnTop, width, chipsHeight));
        const double rowsTop = columnTop + chipsHeight + columnGap;
        // The height of 1e6 stands for no limit, so the rows get the height they want at this
        // width and the scroll view takes up the excess.
        const double height = rows_->sizeThatFits(QSizeF(width, 1e6)).height();
        ui::setFrame(rows_, QRectF(0, rowsTop, width, height));
        content_->setContentSize(QSizeF(width, rowsTop + height + columnGap));
    });
    setView(root);

    auto& recorded = const_cast<EarningsRecordedScripts&>(*viewModel_->recordedScripts());
    auto& city = const_cast<EarningsPromoCity&>(*viewModel_->cityStore());
    // A change in one input reruns update with the latest value of the other two. The first rows
    // arrive this way too, as viewDidLoad makes no draw of its own.
    bind(viewModel_->selected().publisher().combineLatest(city.subject().publisher(), recorded.subject().publisher()).receiveOnMain(),
         [this](const std::tuple<EarningsScripts::Category, std::optional<QString>, QSet<QString>>& now) {
             update(std::get<0>(now), std::get<1>(now), std::get<2>(now));
         });
}

// Chips and rows both come from the same usable scripts, so a category whose scripts are all
// unusable gets no chip.
void EarningsScriptsViewController::update(const EarningsScripts::Category& selected, const std::optional<QString>& city,
                                           const QSet<QString>& recorded)
{
    const auto& affiliate = viewModel_->affiliate();
    const auto usable = EarningsScripts::usableScripts(affiliate.scripts(), affiliate.referredFirstMonthBonusPercent());
    // Read once, so that the rows of one pass are judged new or not against the same moment.
    const QDateTime now = viewModel_->now();
    std::vector<EarningsScriptsViewModel::Row> rows;
    for (const auto& script : EarningsScripts::scripts(usable, selected))
        rows.push_back(EarningsScriptsViewModel::row(script, affiliate, city, now, recorded));
    draw(EarningsScripts::categories(usable), selected, rows);
}

void EarningsScriptsViewController::draw(const std::vector<EarningsScripts::Category>& categories,
                                         const EarningsScripts::Category& selected,
                                         const std::vector<EarningsScriptsViewModel::Row>& rows)
{
    // Choosing a category leaves this list as it was, so a tap only moves the selection and the
    // tapped chip survives its own handler.
    if (categories != drawnCategories_) {
        drawnCategories_ = categories;
        chipViews_.clear();
        for (const auto& category : categories) {
            chipViews_.push_back(new PelloraUI::PelloraChip(
                theme_, category.isAll() ? EarningsWording::allCategory() : *category.name, std::nullopt,
                PelloraUI::PelloraChip::Style::filter, ui::guarded(this, [this, category] {
                    viewModel_->select(category);
                })));
        }
        chips_->setChips(chipViews_);
    }
    // Chips pair with categories by index, which holds because drawnCategories_ and chipViews_ are
    // only replaced together above.
    for (std::size_t i = 0; i < chipViews_.size(); ++i)
        chipViews_[i]->setSelected(drawnCategories_[i] == selected);

    // rowViews returns a separate vector, so taking rows out of the stack doesn't disturb the
    // loop. Deletion waits for the event loop, hence the hide that takes the old row off the
    // screen at once.
    for (EarningsScriptRow* row : rowViews()) {
        rows_->removeArrangedSubview(row);
        row->deleteLater();
        row->hide();
    }
    for (const auto& row : rows) {
        // The id is copied into the closure because the row it comes from belongs to the caller's
        // vector, gone long before a tap.
        rows_->addArrangedSubview(new EarningsScriptRow(theme_, row, ui::guarded(this, [this, id = row.tile.id] {
            viewModel_->router()->showScript(id, viewModel_->affiliate());
        })));
    }
    // The frames and scroll range were computed for the old rows, so the root has to lay out
    // again.
    if (auto* root = dynamic_cast<ui::View*>(viewIfLoaded()))
        root->setNeedsLayout();
}

} // namespace Pellora
