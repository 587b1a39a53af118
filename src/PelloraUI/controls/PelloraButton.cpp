#include "PelloraUI/controls/PelloraButton.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/parts/StackView.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace PelloraUI {

namespace {

constexpr int titleFlags = Qt::AlignCenter | Qt::TextWordWrap;

} // namespace

PelloraButton::Metrics PelloraButton::metrics(Size size)
{
    if (size == Size::regular)
        return {PelloraType::Style::headline, 52, 17, 20, 8};
    return {PelloraType::Style::callout, 36, 13, 14, 6};
}

PelloraButton::Look PelloraButton::look(Treatment treatment, const ColorTokens& colors)
{
    const auto accentShadow = PelloraElevation::accent(colors);
    switch (treatment) {
    case Treatment::primary:
        return {colors.textOnAccent, colors.accent, accentShadow};
    case Treatment::secondary:
        return {PelloraColors::tint(colors), colors.toolbarButtonBackground, std::nullopt};
    case Treatment::destructive:
        return {colors.destructive, colors.destructiveMuted, std::nullopt};
    case Treatment::text:
        return {PelloraColors::tint(colors), ui::Color::clear(), std::nullopt};
    case Treatment::record:
        return {colors.textOnDark, ui::Color::clear(), accentShadow};
    case Treatment::overVideo:
        return {PelloraColors::onWhite(colors), colors.textOnDark, std::nullopt};
    }
    return {};
}

ui::ConfiguredButtonStyle PelloraButton::buttonStyle(Size size)
{
    ui::ConfiguredButtonStyle style;
    style.minimumHeight = metrics(size).minimumHeight;
    style.disabledAlpha = disabledAlpha;
    style.highlightedAlpha = PelloraMotion::pressOpacity();
    style.fade = ui::ConfiguredButtonStyle::Fade::wholeButton;
    style.titleDrawing = ui::ConfiguredButtonStyle::TitleDrawing::paintedInPlace;
    style.imageAnchor = ui::ConfiguredButtonStyle::ImageAnchor::titleLines;
    style.spinner = PelloraSpinner::spinnerStyle(PelloraSpinner::Size::small);
    style.curve = ui::ConfiguredButtonStyle::Curve::circular;
    // The finish views and the spinner view are the button's own.
    style.overSubclassViews = true;
    return style;
}

PelloraButton::PelloraButton(const ComponentTheme& theme, QString title, std::optional<PelloraSymbol> symbol,
                             Treatment treatment, Size size, std::function<void()> action)
    : ConfiguredButton(buttonStyle(size)),
      theme_(theme),
      title_(std::move(title)),
      symbol_(symbol),
      treatment_(treatment),
      size_(size),
      colors_(theme.state().colors)
{
    // Kit buttons keep their own height in Qt layouts.
    setHeightFollowsWidth(false);
    setMinimumHeight(int(metrics(size).minimumHeight));
    setPrimaryAction(std::move(action));
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraButton::setTitle(const QString& title)
{
    title_ = title;
    applyLook();
}

void PelloraButton::setSymbol(std::optional<PelloraSymbol> symbol)
{
    symbol_ = symbol;
    applyLook();
}

void PelloraButton::setLoading(bool loading)
{
    loading_ = loading;
    applyLook();
}

void PelloraButton::setFinish(PelloraFinish finish)
{
    if (finish == finish_)
        return;
    finish_ = finish;
    applyLook();
}

void PelloraButton::setTreatment(Treatment treatment)
{
    if (treatment == treatment_)
        return;
    treatment_ = treatment;
    applyLook();
}

QFont PelloraButton::titleFont() const { return PelloraType::font(metrics(size_).style, traitCollection()); }

double PelloraButton::symbolPointSize() const
{
    return std::round(ui::scaledValue(metrics(size_).symbolPoints, ui::TextStyle::body,
                                      traitCollection().preferredContentSizeCategory));
}

double PelloraButton::horizontalInset() const
{
    const Metrics m = metrics(size_);
    return treatment_ == Treatment::text ? m.textHorizontalInset : m.horizontalInset;
}

double PelloraButton::leadingWidth() const
{
    if (loading_ && spinner_)
        return spinner_->sizeHint().width() + symbolSpacing;
    if (!symbolImage_.isNull())
        return symbolImage_.width() / symbolImage_.devicePixelRatio() + symbolSpacing;
    return 0;
}

void PelloraButton::applyLook()
{
    ++builds_;
    const ui::TraitCollection traits = traitCollection();
    const Look chosen = look(treatment_, colors_);
    const QColor foreground = chosen.foreground.qColor(traits);

    symbolImage_ = symbol_ ? PelloraGlyphs::image(PelloraSymbols::glyph(*symbol_), symbolPointSize(),
                                                  devicePixelRatioF())
                           : QImage();

    if (loading_ && !spinner_) {
        spinner_ = new PelloraSpinner(theme_, PelloraSpinner::Size::small, this);
    }
    if (spinner_) {
        QColor track = foreground;
        track.setAlphaF(0.3f);
        spinner_->setStrokeColors(track, foreground);
        spinner_->setVisible(loading_);
    }

    // The surface behind the content: made at most once each, kept when not shown.
    QWidget* wanted = nullptr;
    const bool surfaced = treatment_ == Treatment::primary || treatment_ == Treatment::record;
    if (finish_ == PelloraFinish::anodized && surfaced) {
        if (!anodized_) {
            anodized_ = new PelloraAnodizedView(treatment_ == Treatment::record ? PelloraAnodizedView::Kind::pill
                                                                                : PelloraAnodizedView::Kind::button,
                                                PelloraCorners::radius(cornerRadius), this);
        }
        wanted = anodized_;
    } else if (treatment_ == Treatment::record) {
        if (!gradient_) {
            gradient_ = new PelloraGradientView(theme_, PelloraCorners::radius(cornerRadius));
            gradient_->setParent(this);
        }
        wanted = gradient_;
    }
    for (QWidget* surface : {static_cast<QWidget*>(gradient_), static_cast<QWidget*>(anodized_)}) {
        if (surface)
            surface->setVisible(surface == wanted);
    }
    background_ = wanted;
    if (background_)
        background_->lower();
    if (spinner_)
        spinner_->raise();

    const double inset = horizontalInset();
    setButtonConfiguration(ui::ButtonConfiguration{
        .kind = ui::ButtonConfiguration::Kind::filled,
        .title = title_,
        .font = titleFont(),
        .image = symbolImage_,
        .imagePadding = symbolSpacing,
        .background = chosen.background,
        .foreground = chosen.foreground,
        .contentInsets = ui::EdgeInsets{verticalInset, inset, verticalInset, inset},
        .corners = ui::ButtonConfiguration::Corners::fixed,
        .cornerRadius = cornerRadius,
        .showsActivityIndicator = loading_,
        .fontFollowsTextSize = false,
    });

    YDDesignSystem::applyShadow(*this, chosen.shadow, traits);
    setAccessibilityValue(QString());
    press_.applyScale(treatment_ != Treatment::text);
}

void PelloraButton::stateDidChange()
{
    ConfiguredButton::stateDidChange();
    press_.applyScale(treatment_ != Treatment::text);
}

double PelloraButton::naturalTitleWidth(const QFontMetricsF& metrics) const
{
    // The width of the title laid out on one line, a point wider: the wrapping layout
    // measures words apart from the plain advance and, given exactly that, can move the
    // last word onto a second line ("Open in / Editor").
    const double unwrapped = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, title_).width();
    return std::ceil(std::max(unwrapped, metrics.horizontalAdvance(title_))) + 1;
}

QSizeF PelloraButton::sizeThatFits(const QSizeF& size) const
{
    const QFontMetricsF fm(titleFont());
    const double inset = horizontalInset();
    const double leading = leadingWidth();
    double textWidth = naturalTitleWidth(fm);
    if (size.width() > 0)
        textWidth = std::min(textWidth, std::max(1.0, size.width() - 2 * inset - leading));
    const QRectF text = fm.boundingRect(QRectF(0, 0, std::max(1.0, textWidth), 1e6), titleFlags, title_);
    double contentHeight = text.height();
    if (!symbolImage_.isNull())
        contentHeight = std::max(contentHeight, symbolImage_.height() / symbolImage_.devicePixelRatio());
    const double width = std::ceil(std::max(text.width(), textWidth) + leading + 2 * inset);
    const double height = std::max(metrics(size_).minimumHeight, std::ceil(contentHeight + 2 * verticalInset));
    return QSizeF(size.width() > 0 ? size.width() : width, height);
}

QSize PelloraButton::sizeHint() const
{
    const QSizeF fits = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(fits.width()), int(fits.height()));
}

void PelloraButton::layoutSubviews()
{
    ConfiguredButton::layoutSubviews();
    if (background_)
        background_->setGeometry(rect());
    ui::Shadow shadow = layerShadow();
    QPainterPath path;
    path.addRoundedRect(bounds(), cornerRadius, cornerRadius);
    shadow.path = path;
    setLayerShadow(shadow);
    if (spinner_ && loading_) {
        // In the place the configured button laid out beside the title, which it drew
        // around it: a place of its own reckoning could fall on the title's lines.
        const QSize side = spinner_->sizeHint();
        const QPointF centre = spinnerFrame().center();
        spinner_->setGeometry(int(std::round(centre.x() - side.width() / 2.0)), int(std::round(centre.y() - side.height() / 2.0)),
                              side.width(), side.height());
    }
}

} // namespace PelloraUI
