#include "PelloraUI/mascot/PelloraStateView.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Fonts.h"

#include <QPainter>
#include <cmath>

namespace PelloraUI {

namespace {

bool isAccessibilitySize(const ui::TraitCollection& traits)
{
    return traits.preferredContentSizeCategory >= ui::ContentSizeCategory::accessibilityMedium;
}

QString caseName(PelloraSymbol symbol)
{
    // The symbol's name as text: its place in the table is stable within a run, which is
    // all the comparison needs.
    return QStringLiteral("symbol:%1").arg(int(symbol));
}

// The noResults symbol, tinted.
class SymbolImage : public ui::View {
public:
    QImage mask;
    QColor ink;
    QSizeF sizeThatFits(const QSizeF&) const override { return mask.deviceIndependentSize(); }
    QSize sizeHint() const override { return mask.deviceIndependentSize().toSize(); }

protected:
    void draw(QPainter& painter) override
    {
        if (!mask.isNull())
            painter.drawImage(QRectF(QPointF(), mask.deviceIndependentSize()), tinted(mask, ink));
    }
};

// Holds one view at its own width, centred in the stack (a button keeps its title's
// width, the mascot its square) rather than stretched across the stack.
class Intrinsic : public ui::View {
public:
    Intrinsic(QWidget* child, std::function<QSizeF()> size) : child_(child), size_(std::move(size))
    {
        child_->setParent(this);
        child_->show();
    }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        const QSizeF own = size_();
        return QSizeF(size.width() > 0 ? std::min(size.width(), own.width()) : own.width(), own.height());
    }

protected:
    void layoutSubviews() override { ui::setFrame(child_, bounds()); }

private:
    QWidget* child_;
    std::function<QSizeF()> size_;
};

} // namespace

using Kind = PelloraStateView::State::Kind;

PelloraStateView::State PelloraStateView::State::empty(PelloraSymbol symbol, QString title, QString message,
                                                       std::optional<PelloraAction> action)
{
    return State{Kind::empty, symbol, std::move(title), std::move(message), std::move(action), std::nullopt};
}

PelloraStateView::State PelloraStateView::State::emptyAsleep(QString title, QString message)
{
    return State{Kind::emptyAsleep, std::nullopt, std::move(title), std::move(message), std::nullopt, std::nullopt};
}

PelloraStateView::State PelloraStateView::State::emptyWithChoice(PelloraSymbol symbol, QString title, QString message,
                                                                 PelloraAction primary, PelloraAction secondary)
{
    return State{Kind::emptyWithChoice, symbol, std::move(title), std::move(message), std::move(primary),
                 std::move(secondary)};
}

PelloraStateView::State PelloraStateView::State::noResults(PelloraSymbol symbol, QString title, QString message)
{
    return State{Kind::noResults, symbol, std::move(title), std::move(message), std::nullopt, std::nullopt};
}

PelloraStateView::State PelloraStateView::State::loading(QString message)
{
    return State{Kind::loading, std::nullopt, {}, std::move(message), std::nullopt, std::nullopt};
}

PelloraStateView::State PelloraStateView::State::failed(QString title, QString message,
                                                        std::optional<PelloraAction> retry)
{
    return State{Kind::failed, std::nullopt, std::move(title), std::move(message), std::move(retry), std::nullopt};
}

PelloraStateView::Signature PelloraStateView::signature(const State& state)
{
    Signature made;
    auto& s = made.strings;
    switch (state.kind) {
    case Kind::empty:
        s = {QStringLiteral("empty"), caseName(*state.symbol), state.title, state.message};
        if (state.action) {
            s.push_back(state.action->title);
            made.actions.push_back(*state.action);
        }
        break;
    case Kind::emptyAsleep:
        s = {QStringLiteral("asleep"), state.title, state.message};
        break;
    case Kind::emptyWithChoice:
        s = {QStringLiteral("choice"), caseName(*state.symbol), state.title, state.message,
             state.action ? state.action->title : QString(), state.secondary ? state.secondary->title : QString()};
        if (state.action)
            made.actions.push_back(*state.action);
        if (state.secondary)
            made.actions.push_back(*state.secondary);
        break;
    case Kind::noResults:
        s = {QStringLiteral("noResults"), caseName(*state.symbol), state.title, state.message};
        break;
    case Kind::loading:
        s = {QStringLiteral("loading"), state.message};
        break;
    case Kind::failed:
        s = {QStringLiteral("failed"), state.title, state.message};
        if (state.action) {
            s.push_back(state.action->title);
            made.actions.push_back(*state.action);
        }
        break;
    }
    return made;
}

PelloraStateView::PelloraStateView(const ComponentTheme& theme) : PelloraStateView(theme, Metrics{}) {}

PelloraStateView::PelloraStateView(const ComponentTheme& theme, Metrics metrics)
    : theme_(theme), metrics_(metrics), stack_(new ui::StackView(this)), colors_(theme.state().colors)
{
    setHeightFollowsWidth();
    stack_->setAxis(ui::StackView::Axis::vertical);
    stack_->setAlignment(ui::StackView::Alignment::center);
    stack_->setSpacing(metrics_.spacing);
    followTextSize(this, [this] { applyTextSize(); });
    followTheme(this, theme, colors_, [this] {
        if (auto* image = static_cast<SymbolImage*>(symbolView_.data())) {
            image->ink = colors_.textMuted.qColor(traitCollection());
            image->update();
        }
    });
}

void PelloraStateView::setState(const State& state)
{
    Signature next = signature(state);
    actions_ = std::move(next.actions);
    if (next.strings == shown_)
        return;
    shown_ = std::move(next.strings);
    // A focused button goes with the state it was made for (a Try Again pressed by keys):
    // the focus stays here, on the new state's first button or else on this view, rather
    // than going nowhere with it.
    const QWidget* focus = window() ? window()->focusWidget() : nullptr;
    const bool heldFocus = focus && (focus == this || isAncestorOf(focus));
    for (QWidget* view : std::vector<QWidget*>(stack_->arrangedSubviews())) {
        stack_->removeArrangedSubview(view);
        // Later: the tap that set this state may still be running in one of them.
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    }
    symbol_.reset();
    firstButton_ = nullptr;
    buttonCount_ = 0;
    ++builds_;
    switch (state.kind) {
    case Kind::empty:
        addArt(state.symbol);
        addTexts(state.title, state.message);
        if (state.action)
            addButton(state.action->title, PelloraButton::Treatment::primary);
        break;
    case Kind::emptyAsleep:
        addArt(std::nullopt);
        addTexts(state.title, state.message);
        break;
    case Kind::emptyWithChoice:
        addArt(state.symbol);
        addTexts(state.title, state.message);
        addButton(state.action ? state.action->title : QString(), PelloraButton::Treatment::primary);
        addButton(state.secondary ? state.secondary->title : QString(), PelloraButton::Treatment::secondary);
        break;
    case Kind::noResults:
        addSymbol(*state.symbol);
        addTexts(state.title, state.message);
        break;
    case Kind::loading: {
        addMascot(PelloraMascotView::Mood::thinking, PelloraMascotView::Play::loop);
        auto* label = new PelloraLabel(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary);
        label->setText(state.message);
        label->setTextAlignment(Qt::AlignHCenter);
        stack_->addArrangedSubview(label);
        ui::postAccessibilityAnnouncement(state.message);
        break;
    }
    case Kind::failed:
        addMascot(PelloraMascotView::Mood::oops, PelloraMascotView::Play::once);
        addTexts(state.title, state.message);
        if (state.action)
            addButton(state.action->title, PelloraButton::Treatment::secondary);
        break;
    }
    if (heldFocus) {
        if (firstButton_)
            firstButton_->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    updateGeometry();
    // Laid out now, not on a later turn: a paint already due in this turn (a loading
    // mascot's frame) would show the new pieces piled at the corner until then. A view
    // not sized yet is laid out when it is.
    setNeedsLayout();
    if (!size().isEmpty()) {
        layoutIfNeeded();
        stack_->layoutIfNeeded();
    }
}

void PelloraStateView::addArt(std::optional<PelloraSymbol> symbol)
{
    auto* art = new PelloraEmptyArt(theme_, symbol);
    art->setVisible(!isAccessibilitySize(traitCollection()));
    art_ = art;
    stack_->addArrangedSubview(art);
    stack_->setCustomSpacing(metrics_.afterArt, art);
}

void PelloraStateView::addTexts(const QString& title, const QString& message)
{
    auto* titleLabel = new PelloraLabel(theme_, PelloraType::Style::cardTitle, &ColorTokens::textPrimary);
    titleLabel->setText(title);
    titleLabel->setTextAlignment(Qt::AlignHCenter);
    titleLabel->setAccessibilityTraits(ui::AccessibilityTrait::header);
    auto* messageLabel = new PelloraLabel(theme_, PelloraType::Style::body, &ColorTokens::textSecondary);
    messageLabel->setText(message);
    messageLabel->setTextAlignment(Qt::AlignHCenter);
    stack_->addArrangedSubview(titleLabel);
    stack_->addArrangedSubview(messageLabel);
    stack_->setCustomSpacing(metrics_.afterMessage, messageLabel);
}

QImage PelloraStateView::symbolImage() const
{
    if (!symbol_)
        return {};
    const double points = std::round(ui::scaledValue(metrics_.symbolPoints, ui::TextStyle::body,
                                                     traitCollection().preferredContentSizeCategory));
    return PelloraGlyphs::image(PelloraSymbols::glyph(*symbol_), points, devicePixelRatioF());
}

void PelloraStateView::addSymbol(PelloraSymbol symbol)
{
    symbol_ = symbol;
    auto* image = new SymbolImage;
    image->mask = symbolImage();
    image->ink = colors_.textMuted.qColor(traitCollection());
    image->setIsAccessibilityElement(false);
    symbolView_ = image;
    stack_->addArrangedSubview(image);
    stack_->setCustomSpacing(metrics_.afterSymbol, image);
}

void PelloraStateView::addMascot(PelloraMascotView::Mood mood, PelloraMascotView::Play play)
{
    auto* mascot = new PelloraMascotView(mood, play, metrics_.mascotSize);
    const double side = metrics_.mascotSize;
    auto* holder = new Intrinsic(mascot, [side] { return QSizeF(side, side); });
    stack_->addArrangedSubview(holder);
    stack_->setCustomSpacing(metrics_.afterMascot, holder);
}

void PelloraStateView::addButton(const QString& title, PelloraButton::Treatment treatment)
{
    const int index = buttonCount_++;
    auto* button = new PelloraButton(theme_, title, std::nullopt, treatment, PelloraButton::Size::small,
                                     [this, index] {
                                         // A copy: the action may set another state.
                                         if (std::size_t(index) < actions_.size()) {
                                             const PelloraAction action = actions_[std::size_t(index)];
                                             if (action.perform)
                                                 action.perform();
                                         }
                                     });
    if (index == 0)
        firstButton_ = button;
    stack_->addArrangedSubview(new Intrinsic(button, [button] { return button->sizeThatFits(QSizeF(-1, -1)); }));
}

void PelloraStateView::applyTextSize()
{
    if (auto* image = static_cast<SymbolImage*>(symbolView_.data())) {
        image->mask = symbolImage();
        image->updateGeometry();
        stack_->setNeedsLayout();
    }
    if (art_)
        art_->setVisible(!isAccessibilitySize(traitCollection()));
    setNeedsLayout();
}

QSizeF PelloraStateView::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 375;
    const double inner = std::max(1.0, width - 2 * metrics_.sideInset);
    return QSizeF(width, stack_->sizeThatFits(QSizeF(inner, -1)).height());
}

void PelloraStateView::layoutSubviews()
{
    const double inner = std::max(1.0, width() - 2 * metrics_.sideInset);
    const double height = stack_->sizeThatFits(QSizeF(inner, -1)).height();
    // Centred vertically, but never above the view's top.
    const double top = std::max(0.0, (this->height() - height) / 2);
    ui::setFrame(stack_, QRectF(metrics_.sideInset, top, inner, height));
}

} // namespace PelloraUI
