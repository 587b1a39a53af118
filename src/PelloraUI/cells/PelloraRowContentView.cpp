#include "PelloraUI/cells/PelloraRowContentView.h"

#include "PelloraUI/controls/PelloraSegmentedControl.h"
#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraHaptics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraText.h"
#include "design-system/YDDesignSystem/Metrics.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace PelloraUI {

using ContentTrailing = PelloraRow::Trailing::Kind;

namespace {
ColorKey kitTint() { return ColorKey::kit(QStringLiteral("pellora.tint")); }
} // namespace

// The small tinted pill of a `chip` row ("Here now"): its text reaches VoiceOver through
// the row's spoken value, so the pill itself is silent.
class PelloraRowContentView::TextChip : public ui::View {
public:
    static constexpr double vertical = 2;
    static constexpr double horizontal = 7;
    static constexpr double radius = 6;

    explicit TextChip(const ComponentTheme& theme)
        : label_(new PelloraLabel(theme, PelloraType::Style::captionStrong, kitTint())), colors_(theme.state().colors)
    {
        label_->setNumberOfLines(1);
        label_->setParent(this);
        label_->setUserInteractionEnabled(false);
        setCornerRadius(radius);
        setContinuousCorners(true);
        setAccessibilityElementsHidden(true);
        followTheme(this, theme, colors_, [this] { setBackgroundColor(colors_.accentMuted); });
    }
    void setText(const QString& text)
    {
        label_->setText(text);
        updateGeometry();
    }
    QString text() const { return label_->text(); }
    QSize sizeHint() const override
    {
        const QSizeF text = label_->sizeThatFits(QSizeF(-1, -1));
        return QSize(int(std::ceil(text.width() + 2 * horizontal)), int(std::ceil(text.height() + 2 * vertical)));
    }
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(sizeHint()); }
    bool isAccessibilityElement() const override { return false; }

protected:
    void layoutSubviews() override
    {
        ui::setFrame(label_, bounds().adjusted(horizontal, vertical, -horizontal, -vertical));
    }

private:
    PelloraLabel* label_;
    ColorTokens colors_;
};

// The trailing value; a `valueAndSymbolButton` row has it read character by character.
class PelloraRowContentView::ValueLabel : public PelloraLabel {
public:
    using PelloraLabel::PelloraLabel;
    void setSpelledOut(bool spelled) { spelled_ = spelled; }
    bool isSpelledOut() const { return spelled_; }
    QString accessibilityLabel() const override
    {
        if (!spelled_)
            return PelloraLabel::accessibilityLabel();
        QStringList characters;
        for (const QChar character : text())
            characters << QString(character);
        return characters.join(QLatin1Char(' '));
    }

private:
    bool spelled_ = false;
};

struct PelloraRowContentView::Plan {
    double height = 0;
    QRectF leading;
    QRectF title;
    QRectF subtitle;
    QRectF status;
    QRectF progress;
    QRectF textColumn;
    std::vector<QRectF> trailing;
};

PelloraRowContentView::PelloraRowContentView(const ComponentTheme& theme)
    : theme_(theme),
      leadingSymbol_(new PelloraSymbolView(theme, PelloraSymbol::add, PelloraSymbolSize::regular, kitTint())),
      leadingPoster_(new PelloraPosterView(theme, 6)), leadingOverlay_(new PelloraOverlayPaper(theme, 6, 6)),
      leadingMark_(new PelloraMarkView(theme)),
      title_(new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textPrimary)),
      chip_(new TextChip(theme)),
      subtitle_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary)),
      status_(new PelloraStatusPill(theme)),
      progress_(new PelloraProgressBar(theme, &ColorTokens::surfaceBgSecondary, &ColorTokens::accent)),
      value_(new ValueLabel(theme, PelloraType::Style::body, &ColorTokens::textSecondary)),
      chevron_(new PelloraSymbolView(theme, PelloraSymbol::chevron, PelloraSymbolSize::tiny, &ColorTokens::textMuted)),
      expand_(new PelloraSymbolView(theme, PelloraSymbol::chevron, PelloraSymbolSize::tiny, &ColorTokens::textMuted)),
      check_(new PelloraSymbolView(theme, PelloraSymbol::check, PelloraSymbolSize::small, kitTint())),
      dash_(new PelloraSymbolView(theme, PelloraSymbol::mixed, PelloraSymbolSize::small, &ColorTokens::textSecondary)),
      selectionMark_(new PelloraSelectionMark(theme)),
      toggle_(new YDControls::SoftSwitch(pelloraControlSkin(theme.state().colors), pelloraControlFeedback(), false)),
      colors_(theme.state().colors)
{
    setHeightFollowsWidth();
    value_->setNumberOfLines(1);
    expand_->setRotation(std::numbers::pi / 2);
    for (QWidget* view : std::initializer_list<QWidget*>{leadingSymbol_, leadingPoster_, leadingOverlay_, leadingMark_,
                                                          title_, subtitle_, status_, progress_}) {
        view->setParent(this);
        view->hide();
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    title_->show();
    for (QWidget* view : std::initializer_list<QWidget*>{chip_, value_, chevron_, expand_, check_, dash_,
                                                          selectionMark_}) {
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->setParent(this);
        view->hide();
    }
    toggle_->setParent(this);
    toggle_->hide();
    toggle_->addAction(ui::ControlEvent::valueChanged, [this] {
        toggleChanged_.send(toggle_->isOn());
    });
    toggle_->addAction(ui::ControlEvent::touchDown, [] { PelloraHaptics::shared().prepare(); });
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraRowContentView::apply(const PelloraRow& row)
{
    // 1. Indentation.
    rowLeading_ = metrics_.sideInset + metrics_.indentPerLevel * std::clamp(row.depth, 0, PelloraRow::maximumDepth);

    // 2. Leading.
    for (QWidget* view : std::initializer_list<QWidget*>{leadingSymbol_, leadingPoster_, leadingOverlay_, leadingMark_})
        view->hide();
    using Leading = PelloraRow::Leading::Kind;
    switch (row.leading.kind) {
    case Leading::symbol:
    case Leading::mutedSymbol:
        leadingSymbol_->setColor(row.leading.kind == Leading::symbol ? kitTint() : ColorKey(&ColorTokens::textSecondary));
        leadingSymbol_->setSymbol(row.leading.symbol);
        leadingSymbol_->show();
        break;
    case Leading::poster:
        if (!row.leading.image.isNull() || !row.leading.loadImage)
            leadingPoster_->setImage(row.leading.image);
        else
            leadingPoster_->loadImage(row.leading.loadImage);
        leadingPoster_->setTone(row.leading.tone);
        posterSide_ = row.leading.size == PelloraRow::PosterSize::large ? metrics_.largePoster : metrics_.smallPoster;
        leadingPoster_->show();
        break;
    case Leading::overlay:
        leadingOverlay_->setImage(row.leading.image);
        leadingOverlay_->show();
        break;
    case Leading::mark:
        leadingMark_->setSymbol(row.leading.symbol);
        leadingMark_->show();
        break;
    case Leading::none:
        break;
    }

    // 3. Title.
    if (title_->style() != row.titleStyle)
        title_->setStyle(row.titleStyle);
    if (!(title_->color() == row.titleColor))
        title_->setColor(row.titleColor);
    title_->setText(row.title);

    // 4. Subtitle: its look is re-set only when it changes (each change renders again).
    const bool spoken = row.subtitleLook == PelloraRow::SubtitleLook::spoken;
    const PelloraType::Style subtitleStyle = spoken ? PelloraType::Style::spokenSmall : PelloraType::Style::footnote;
    ColorKey subtitleColor = &ColorTokens::textSecondary;
    switch (row.subtitleLook) {
    case PelloraRow::SubtitleLook::quiet:
        break;
    case PelloraRow::SubtitleLook::accent:
        subtitleColor = kitTint();
        break;
    case PelloraRow::SubtitleLook::warning:
        subtitleColor = &ColorTokens::destructive;
        break;
    case PelloraRow::SubtitleLook::spoken:
        subtitleColor = &ColorTokens::textPrimary;
        break;
    }
    if (subtitle_->style() != subtitleStyle || !(subtitle_->color() == subtitleColor)) {
        subtitle_->setStyle(subtitleStyle);
        subtitle_->setColor(subtitleColor);
        subtitle_->setNumberOfLines(spoken ? 3 : 0);
    }
    subtitle_->setText(row.subtitle);
    hasSubtitle_ = row.subtitle.has_value();
    subtitle_->setVisible(hasSubtitle_);

    // 5. Status.
    hasStatus_ = row.status.has_value();
    if (row.status) {
        status_->label()->setText(row.status->text);
        status_->setTone(row.status->tone);
    }
    status_->setVisible(hasStatus_);

    // 7. Progress.
    hasProgress_ = row.progress.has_value();
    progress_->setVisible(hasProgress_);
    progress_->setProgress(row.progress.value_or(0));
    progress_->setAccessibilityValue(percentText(std::clamp(row.progress.value_or(0), 0.0, 1.0)));

    // 8, 9.
    applyTrailing(row);
    applyLook();
    updateGeometry();
    setNeedsLayout();
}

void PelloraRowContentView::setValueLook(PelloraType::Style style, ColorKey color)
{
    if (value_->style() == style && value_->color() == color)
        return;
    value_->setStyle(style);
    value_->setColor(color);
}

void PelloraRowContentView::applyTrailing(const PelloraRow& row)
{
    const PelloraRow::Trailing& trailing = row.trailing;
    toggleChanged_.setHandler({});
    value_->setSpelledOut(false);
    if (trailing.kind == ContentTrailing::amount)
        setValueLook(PelloraType::Style::headline, &ColorTokens::textPrimary);
    else if (trailing.kind == ContentTrailing::struckAmount)
        setValueLook(PelloraType::Style::headline, &ColorTokens::textMuted);
    else
        setValueLook(PelloraType::Style::body, &ColorTokens::textSecondary);

    auto makeButton = [this] {
        if (!button_)
            button_ = new PelloraButton(theme_, QString(), std::nullopt, PelloraButton::Treatment::secondary,
                                        PelloraButton::Size::small, {});
        return button_;
    };
    auto makeSymbolButton = [this, &trailing] {
        if (!symbolButton_)
            symbolButton_ = new PelloraIconButton(theme_, PelloraIconButton::Style::plain, PelloraSymbol::more,
                                                  QString(), {});
        symbolButton_->setSymbol(trailing.symbol);
        symbolButton_->setLabel(trailing.label);
        symbolButton_->setAction(trailing.perform);
        return symbolButton_;
    };
    auto setButton = [&] {
        PelloraButton* button = makeButton();
        button->setTitle(trailing.action ? trailing.action->title : QString());
        button->setAction(trailing.action ? trailing.action->perform : std::function<void()>());
        return button;
    };

    std::vector<QWidget*> views;
    switch (trailing.kind) {
    case ContentTrailing::value:
    case ContentTrailing::amount:
        value_->setText(trailing.text);
        views = {value_};
        break;
    case ContentTrailing::valueAndChevron:
        value_->setText(trailing.text);
        views = {value_, chevron_};
        break;
    case ContentTrailing::menu:
        value_->setText(trailing.text);
        views = {value_, expand_};
        break;
    case ContentTrailing::struckAmount: {
        PelloraText struck;
        struck.string = trailing.text;
        struck.strikes.push_back({0, int(trailing.text.size())});
        value_->setValue(struck);
        views = {value_};
        break;
    }
    case ContentTrailing::chip:
        chip_->setText(trailing.text);
        views = {chip_};
        break;
    case ContentTrailing::selection:
        selectionMark_->setOn(trailing.isOn);
        views = {selectionMark_};
        break;
    case ContentTrailing::toggle:
        toggle_->setOn(trailing.isOn, true);
        toggle_->setEnabled(row.isToggleEnabled);
        toggle_->setAccessibilityLabel(row.spokenLabel());
        toggleChanged_ = trailing.changed;
        views = {toggle_};
        break;
    case ContentTrailing::stepper:
        if (!stepper_)
            stepper_ = new PelloraStepper(theme_);
        if (trailing.stepper)
            stepper_->setValue(*trailing.stepper);
        stepper_->setAccessibilityLabel(row.spokenLabel());
        views = {stepper_};
        break;
    case ContentTrailing::button:
        views = {setButton()};
        break;
    case ContentTrailing::chipAction:
        if (!actionChip_)
            actionChip_ = new PelloraChip(theme_, QString(), std::nullopt, PelloraChip::Style::wash, {});
        actionChip_->setTitle(trailing.action ? trailing.action->title : QString());
        actionChip_->setAction(trailing.action ? trailing.action->perform : std::function<void()>());
        views = {actionChip_};
        break;
    case ContentTrailing::buttonAndMore:
        if (!moreButton_)
            moreButton_ = new PelloraIconButton(theme_, PelloraIconButton::Style::plain, PelloraSymbol::more,
                                                kitText(QStringLiteral("More"), QStringLiteral("A button that shows more actions.")),
                                                {});
        moreButton_->setMenu(trailing.menu);
        views = {setButton(), moreButton_};
        break;
    case ContentTrailing::symbolButton:
        views = {makeSymbolButton()};
        break;
    case ContentTrailing::valueAndSymbolButton:
        value_->setText(trailing.text);
        value_->setSpelledOut(true);
        views = {value_, makeSymbolButton()};
        break;
    case ContentTrailing::none:
        break;
    case ContentTrailing::chevron:
        views = {chevron_};
        break;
    case ContentTrailing::spinner:
        if (!spinner_)
            spinner_ = new PelloraSpinner(theme_, PelloraSpinner::Size::small);
        views = {spinner_};
        break;
    case ContentTrailing::check:
        views = {check_};
        break;
    case ContentTrailing::mixed:
        views = {dash_};
        break;
    }

    // The same views in the same order keep their places.
    if (views != trailing_) {
        ++trailingRebuilds_;
        for (QWidget* view : trailing_)
            view->hide();
        trailing_ = std::move(views);
        for (QWidget* view : trailing_) {
            // Controls made on first use join this view then, and stay with it.
            if (view->parentWidget() != this)
                view->setParent(this);
            view->show();
        }
    }
}

void PelloraRowContentView::applyLook()
{
    toggle_->setSkin(pelloraControlSkin(colors_));
    update();
}

QSizeF PelloraRowContentView::leadingSize(const QWidget* view) const
{
    if (view == leadingPoster_)
        return QSizeF(posterSide_, posterSide_);
    if (view == leadingOverlay_)
        return QSizeF(metrics_.overlaySide, metrics_.overlaySide);
    if (view == leadingMark_)
        return QSizeF(metrics_.markSide, metrics_.markSide);
    const QSizeF symbol = leadingSymbol_->sizeThatFits(QSizeF(-1, -1));
    return QSizeF(std::max(metrics_.symbolMinimumWidth, symbol.width()), symbol.height());
}

double PelloraRowContentView::spacingAfterTitleLine() const
{
    return !hasSubtitle_ && hasStatus_ ? metrics_.afterTitleStatusOnly : metrics_.afterTitle;
}

PelloraRowContentView::Plan PelloraRowContentView::plan(double width) const
{
    Plan plan;
    double left = rowLeading_;
    const double right = width - metrics_.sideInset;
    QSizeF leading;
    if (QWidget* view = visibleLeadingView()) {
        leading = leadingSize(view);
        left += leading.width() + metrics_.gap;
    }
    std::vector<QSizeF> trailingSizes;
    double trailingWidth = 0;
    double trailingHeight = 0;
    for (QWidget* view : trailing_) {
        QSizeF size = QSizeF(view->sizeHint());
        if (auto* kit = dynamic_cast<ui::View*>(view))
            size = kit->sizeThatFits(QSizeF(-1, -1));
        if (view == value_)
            size = value_->sizeThatFits(QSizeF(-1, -1));
        trailingSizes.push_back(size);
        trailingWidth += size.width() + (trailingSizes.size() > 1 ? metrics_.gap : 0);
        trailingHeight = std::max(trailingHeight, size.height());
    }
    // The text column keeps at least a third of the row; a long value gives way.
    double textRight = trailing_.empty() ? right : std::max(left + (right - left) / 3,
                                                            right - trailingWidth - metrics_.gap);
    // A trailing button that leaves the title too narrow for its longest word (a large
    // text size) goes under the texts instead, so no word breaks inside.
    bool trailingBelow = false;
    if (!trailing_.empty() && std::find(trailing_.begin(), trailing_.end(), value_) == trailing_.end()) {
        const QFontMetricsF metrics(title_->font());
        double longest = 0;
        for (const QString& word : title_->text().split(u' ', Qt::SkipEmptyParts))
            longest = std::max(longest, metrics.horizontalAdvance(word));
        if (longest > textRight - left) {
            trailingBelow = true;
            textRight = right;
        }
    }
    const double textWidth = std::max(1.0, textRight - left);

    double textHeight = title_->sizeThatFits(QSizeF(textWidth, -1)).height();
    const double titleHeight = textHeight;
    double subtitleHeight = 0, statusHeight = 0, progressHeight = 0;
    double subtitleTop = 0, statusTop = 0, progressTop = 0;
    double after = spacingAfterTitleLine();
    if (hasSubtitle_) {
        subtitleTop = textHeight + after;
        subtitleHeight = subtitle_->sizeThatFits(QSizeF(textWidth, -1)).height();
        textHeight = subtitleTop + subtitleHeight;
        after = metrics_.afterSubtitle;
    }
    if (hasStatus_) {
        statusTop = textHeight + after;
        statusHeight = status_->sizeThatFits(QSizeF(-1, -1)).height();
        textHeight = statusTop + statusHeight;
        after = metrics_.lineGap;
    }
    if (hasProgress_) {
        progressTop = textHeight + after;
        progressHeight = PelloraProgressBar::barHeight;
        textHeight = progressTop + progressHeight;
    }
    const double stacked = trailingBelow ? textHeight + metrics_.gap + trailingHeight : textHeight;
    const double content = std::max({stacked, leading.height(), trailingBelow ? 0.0 : trailingHeight});
    plan.height = std::max(metrics_.minimumHeight, std::ceil(content + 2 * metrics_.verticalInset));
    const double midY = plan.height / 2;
    plan.leading = QRectF(rowLeading_, midY - leading.height() / 2, leading.width(), leading.height());
    const double top = midY - stacked / 2;
    plan.textColumn = QRectF(left, top, textWidth, textHeight);
    plan.title = QRectF(left, top, textWidth, titleHeight);
    plan.subtitle = QRectF(left, top + subtitleTop, textWidth, subtitleHeight);
    const QSizeF pill = status_->sizeThatFits(QSizeF(-1, -1));
    plan.status = QRectF(left, top + statusTop, std::min(textWidth, pill.width()), statusHeight);
    plan.progress = QRectF(left, top + progressTop, textWidth, progressHeight);
    if (trailingBelow) {
        double x = left;
        const double y = top + textHeight + metrics_.gap;
        for (const QSizeF& size : trailingSizes) {
            const double w = std::min(size.width(), std::max(0.0, right - x));
            plan.trailing.push_back(QRectF(x, y, w, size.height()));
            x += size.width() + metrics_.gap;
        }
        return plan;
    }
    double x = right;
    for (std::size_t i = trailingSizes.size(); i-- > 0;) {
        const QSizeF size = trailingSizes[i];
        const double w = trailing_[i] == value_ ? std::min(size.width(), std::max(0.0, x - textRight - metrics_.gap))
                                                : size.width();
        plan.trailing.insert(plan.trailing.begin(), QRectF(x - w, midY - size.height() / 2, w, size.height()));
        x -= w + metrics_.gap;
    }
    return plan;
}

QSizeF PelloraRowContentView::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 343;
    return QSizeF(width, plan(width).height);
}

QRectF PelloraRowContentView::textColumnFrame() const { return plan(width()).textColumn; }

void PelloraRowContentView::layoutSubviews()
{
    const Plan laid = plan(width());
    if (QWidget* view = visibleLeadingView())
        ui::setFrame(view, laid.leading);
    ui::setFrame(title_, laid.title);
    ui::setFrame(subtitle_, laid.subtitle);
    ui::setFrame(status_, laid.status);
    ui::setFrame(progress_, laid.progress);
    for (std::size_t i = 0; i < trailing_.size(); ++i)
        ui::setFrame(trailing_[i], laid.trailing[i]);
}

PelloraLabel* PelloraRowContentView::valueLabel() const { return value_; }

QWidget* PelloraRowContentView::visibleLeadingView() const
{
    for (QWidget* view : std::initializer_list<QWidget*>{leadingSymbol_, leadingPoster_, leadingOverlay_, leadingMark_})
        if (!view->isHidden())
            return view;
    return nullptr;
}

} // namespace PelloraUI
