/*
 * Puts the sign-in screen together and keeps it in step with the model's state. The constructor
 * makes the button and the error label, loadView sets the root, and viewDidLoad builds the column
 * around them and then follows the state. A tap goes to the model, the new state comes back to
 * render, and render lays the views out again. For sizes, a column asks its items for their height
 * at a given width, and the root centres the result or lets it scroll.
 */
#include "Pellora/windows/MacWelcomeViewController.h"

#include "PelloraUI/controls/PelloraGradientView.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/forms/PelloraAppleButton.h"
#include "PelloraUI/mascot/PelloraMascotView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <QObject>

#include <algorithm>
#include <cmath>

namespace Pellora {

namespace {

// The brand tile: a rounded square with the mascot centred in it.
constexpr int brandTileSide = 76;
constexpr double brandTileRadius = 18;
constexpr int brandMascotSide = 59;

// How tall a widget is at a width: a view's own fit, else its size hint.
double columnItemHeight(const QWidget* widget, double width)
{
    // Wrapped text has a height only once its width is known, which a plain size hint can't take
    // into account. The 100000 leaves the height practically unlimited, and rounding up keeps a
    // fraction of the last line from being cut off.
    if (const auto* view = dynamic_cast<const ui::View*>(widget))
        return std::ceil(view->sizeThatFits(QSizeF(width, 100000)).height());
    return widget->sizeHint().height();
}

// A vertical column centred on its axis: fixed items keep their size, the others take
// the column's width; hidden items take no room.
class Column : public ui::View {
public:
    // With `fixed` set the item keeps that size; without it the item is measured at the column's
    // width. `gapAfter` counts only when another visible item follows.
    struct Item {
        QWidget* widget;
        std::optional<QSizeF> fixed;
        double gapAfter;
    };
    std::vector<Item> items;
    // The widest the column asks for in sizeThatFits. Layout goes by the width the frame really
    // has.
    double width = 0;

    // Adds up height and gap of the visible items, then takes the last visible one's gap off
    // again. A tile of 76 with gap 18, a heading of 60 with gap 28 and a block of 100 give 76 + 18
    // + 60 + 28 + 100 = 282. With nothing visible the height is 0. Columns nest: an inner one is
    // measured through its own sizeThatFits, which comes back here.
    double naturalHeight(double columnWidth) const
    {
        double total = 0;
        const Item* last = nullptr;
        for (const Item& item : items) {
            // isHidden rather than isVisible: the latter is also false while a parent isn't on
            // screen yet, which would measure the column as empty before it is first shown.
            if (item.widget->isHidden())
                continue;
            total += (item.fixed ? item.fixed->height() : columnItemHeight(item.widget, columnWidth)) + item.gapAfter;
            last = &item;
        }
        return last ? total - last->gapAfter : 0;
    }

    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        return QSizeF(std::min(size.width(), width), naturalHeight(std::min(size.width(), width)));
    }

protected:
    // Has to skip and measure items just as naturalHeight does, or the frame the parent made from
    // that height won't fit them.
    void layoutSubviews() override
    {
        const double columnWidth = double(this->QWidget::width());
        double y = 0;
        for (const Item& item : items) {
            if (item.widget->isHidden())
                continue;
            const QSizeF size = item.fixed ? *item.fixed : QSizeF(columnWidth, columnItemHeight(item.widget, columnWidth));
            // Centres the item on the axis: the 76 wide tile in a 320 wide column starts at (320 -
            // 76) / 2 = 122.
            item.widget->setGeometry(int(std::round((columnWidth - size.width()) / 2)), int(y), int(size.width()),
                                     int(size.height()));
            y += size.height() + item.gapAfter;
        }
    }
};

// The screen: a scroll view over the whole view whose content is at least as tall as the
// view, the column centred in it with the margins all round.
class WelcomeScreen : public ui::View {
public:
    ui::ScrollView* scroll = nullptr;
    Column* column = nullptr;

protected:
    // At 800 by 600 the column gets min(320, 720) = 320 and starts at x 240; if it is 300 high,
    // the content stays 600 high and the column starts at y 150. If it is 700 high, the content
    // grows to 780, the column starts at y 40 and the view scrolls.
    void layoutSubviews() override
    {
        const double w = QWidget::width();
        const double h = QWidget::height();
        scroll->setGeometry(0, 0, int(w), int(h));
        // A view narrower than both margins together would give a negative width, so it stops at
        // zero.
        const double columnWidth = std::max(0.0, std::min(column->width, w - 2 * MacWelcomeViewController::margin));
        const double columnHeight = column->naturalHeight(columnWidth);
        const double contentHeight = std::max(h, columnHeight + 2 * MacWelcomeViewController::margin);
        scroll->setContentSize(QSizeF(w, contentHeight));
        scroll->contentView()->resize(int(w), int(std::ceil(contentHeight)));
        column->setGeometry(int(std::round((w - columnWidth) / 2)), int(std::round((contentHeight - columnHeight) / 2)),
                            int(columnWidth), int(std::ceil(columnHeight)));
    }
};

} // namespace

MacWelcomeViewController* MacWelcomeFactory::make() const
{
    auto model = std::make_shared<SignInViewModel>(dependencies.apple, dependencies.account, dependencies.onboarding,
                                                   dependencies.session);
    return new MacWelcomeViewController(std::move(model), dependencies.theme);
}

MacWelcomeViewController::MacWelcomeViewController(std::shared_ptr<SignInViewModel> viewModel,
                                                   YDDesignSystem::ComponentTheme theme)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme))
{
    // The tap action holds the model weakly, so the button neither keeps it alive nor calls it
    // once it is gone.
    std::weak_ptr<SignInViewModel> weak = viewModel_;
    appleButton_ = new PelloraUI::PelloraAppleButton(theme_, [weak] {
        if (auto model = weak.lock())
            model->signIn();
    });
    appleButton_->setObjectName(QStringLiteral("macWelcome.signIn"));
    error_ = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::footnote,
                                         &YDDesignSystem::ColorTokens::destructive);
    error_->setObjectName(QStringLiteral("macWelcome.error"));
}

// A button or label that has a parent is deleted by it, as Qt does with children. The QPointers
// turn null when that has already happened, so neither is deleted twice.
MacWelcomeViewController::~MacWelcomeViewController()
{
    // The widgets not yet in a view are ours to delete.
    if (appleButton_ && !appleButton_->parent())
        delete appleButton_.data();
    if (error_ && !error_->parent())
        delete error_.data();
}

// The screen is the root view itself, so the default one is never made (and left behind).
void MacWelcomeViewController::loadView()
{
    auto* root = new WelcomeScreen;
    root->setAccessibilityIdentifier(QStringLiteral("macWelcome.screen"));
    setView(root);
}

void MacWelcomeViewController::viewDidLoad()
{
    // The cast holds because loadView sets a WelcomeScreen as the root; changing one means
    // changing the other.
    auto* root = static_cast<WelcomeScreen*>(view());
    subscriptions_.push_back(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));
    layoutScreen(root);

    // Equal states in a row pass once, so render doesn't announce the same error again for them.
    subscriptions_.push_back(viewModel_->statePublisher().receiveOnMain().removeDuplicates().sink(
        ui::guarded(this, [this](const SignInViewModel::State& state) {
            render(state);
        })));
    // The first state now, so the screen never shows a moment unrendered.
    render(viewModel_->state());
}

void MacWelcomeViewController::layoutScreen(ui::View* view)
{
    auto* root = static_cast<WelcomeScreen*>(view);
    root->scroll = new ui::ScrollView(root);
    root->column = new Column;
    // The column goes into the scroll view's content, not into the root, so that it moves when the
    // content scrolls.
    root->column->setParent(root->scroll->contentView());
    root->column->width = blockWidth;
    ui::View* tile = makeBrandTile();
    QWidget* heading = makeHeading();
    QWidget* block = makeSignInStack();
    for (QWidget* widget : {static_cast<QWidget*>(tile), heading, block})
        widget->setParent(root->column);
    root->column->items = {
        {tile, QSizeF(brandTileSide, brandTileSide), 18}, {heading, std::nullopt, 28}, {block, std::nullopt, 0}};
}

// Two layers with the same corner radius: the outer view casts the shadow, the gradient inside it
// fills the square. The mascot is a child of the gradient and so is drawn over it.
ui::View* MacWelcomeViewController::makeBrandTile()
{
    auto* tile = new ui::View;
    tile->resize(brandTileSide, brandTileSide);
    // The shadow follows the tile's rounded outline.
    tile->setCornerRadius(brandTileRadius);
    subscriptions_.push_back(theme_.bindToView<ui::View>(tile, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        YDDesignSystem::applyShadow(*view, YDDesignSystem::ShadowLayer{PelloraUI::PelloraColors::floatingShadow(state.colors), 4, 0, 2},
                                    view->traitCollection());
    }));
    auto* gradient = new PelloraUI::PelloraGradientView(theme_, PelloraUI::PelloraCorners::radius(brandTileRadius));
    gradient->setParent(tile);
    gradient->setGeometry(0, 0, brandTileSide, brandTileSide);
    auto* mascot = new PelloraUI::PelloraMascotView(PelloraUI::PelloraMascotView::Mood::idle,
                                                    PelloraUI::PelloraMascotView::Play::rest, brandMascotSide, gradient);
    // Integer division: (76 - 59) / 2 is 8, which leaves 8 points left and above, 9 right and
    // below.
    const int mascotInset = (brandTileSide - brandMascotSide) / 2;
    mascot->setGeometry(mascotInset, mascotInset, brandMascotSide, brandMascotSide);
    return tile;
}

QWidget* MacWelcomeViewController::makeHeading()
{
    auto* heading = new Column;
    // Wide enough to be no limit, so sizeThatFits takes the width the outer column offers.
    heading->width = 100000;
    auto* wordMark = PelloraUI::PelloraLabel::wordMark(theme_, PelloraUI::PelloraType::Style::signInWordmark);
    wordMark->setParent(heading);
    wordMark->setTextAlignment(Qt::AlignHCenter);
    // Added to the traits the label already has, so none of them is lost.
    wordMark->setAccessibilityTraits(wordMark->accessibilityTraits() | ui::AccessibilityTrait::header);
    auto* line = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::bodyLarge,
                                             &YDDesignSystem::ColorTokens::textSecondary);
    line->setParent(heading);
    line->setText(QObject::tr("Sign in to edit and export your videos on your Mac."));
    line->setTextAlignment(Qt::AlignHCenter);
    line->setNumberOfLines(0);
    heading->items = {{wordMark, std::nullopt, 6}, {line, std::nullopt, 0}};
    return heading;
}

// Takes over the button and error label made in the constructor: from here on the block is their
// parent, and the destructor leaves them alone.
QWidget* MacWelcomeViewController::makeSignInStack()
{
    auto* block = new Column;
    block->width = 100000;
    const double gap = YDDesignSystem::spacing().threeQuarters;
    appleButton_->setParent(block);
    error_->setParent(block);
    error_->setTextAlignment(Qt::AlignHCenter);
    error_->setNumberOfLines(0);
    // Hidden, the line takes neither height nor gap, so the note sits one gap below the button
    // until an error comes.
    error_->setHidden(true);
    auto* note = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::footnote,
                                             &YDDesignSystem::ColorTokens::textSecondary);
    note->setParent(block);
    note->setText(QObject::tr("New here? Your account works on iPhone, web and Mac."));
    note->setTextAlignment(Qt::AlignHCenter);
    note->setNumberOfLines(0);
    block->items = {{appleButton_, std::nullopt, gap}, {error_, std::nullopt, gap}, {note, std::nullopt, 0}};
    return block;
}

void MacWelcomeViewController::render(const SignInViewModel::State& state)
{
    // Both are null once the widget tree that owned them is gone.
    if (!appleButton_ || !error_)
        return;
    appleButton_->setLoading(state.phase == SignInViewModel::Phase::signingIn);
    // Enabled in the idle phase alone, so a second tap can't start another sign-in while one is
    // running.
    appleButton_->setEnabled(state.phase == SignInViewModel::Phase::idle);
    error_->setText(state.error);
    error_->setHidden(!state.error);
    if (state.error)
        ui::postAccessibilityAnnouncement(*state.error);
    // The line's room changed: the screen, the column and the block lay out again now,
    // so no frame shows the line over the button.
    std::vector<ui::View*> chain;
    // Collects the views from the error line's parent up to this controller's root, innermost
    // first. The loop after it runs backwards, because an outer view has to give its children
    // their new frames before those lay out inside them.
    for (QWidget* widget = error_->parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* view = dynamic_cast<ui::View*>(widget))
            chain.push_back(view);
        if (widget == viewIfLoaded())
            break;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->setNeedsLayout();
        (*it)->layoutIfNeeded();
    }
}

} // namespace Pellora
