/*
 * Measures, places and paints a one-line summary and a pill toggle with a count badge. Count and
 * mode come in through the header's update, which words the summary and passes both values on to
 * the pill; a press travels the other way, from the pill's primary action to onToggle, and the
 * look changes only when update is called again. The constructors just create the children, so
 * setUp has to run to give them fonts, colours and the press handler. The pill's measuring, layout
 * and painting share the same fixed distances and must be changed together.
 */
#include "YDVideoEditor/script-panels/CutsHeaderView.h"

#include "YDVideoEditor/host/EditorImageView.h"
#include "platform/ui/LifeToken.h"

#include <QPainter>
#include <QPointer>

namespace YDVideoEditor {

// MARK: - Pill

CutsPillButton::CutsPillButton(EditorTheme theme, QWidget* parent)
    : ui::ButtonControl(parent), theme_(std::move(theme)), icon_(new EditorImageView(this)),
      titleText_(new ui::Label(QStringLiteral("Cuts"), this)), badge_(new ui::Label(QString(), this))
{
}

double CutsPillButton::capsuleRadius() const { return theme_.appearance.radii.pill.value_or(16); }
double CutsPillButton::badgeRadius() const { return theme_.appearance.radii.pill.value_or(9); }

void CutsPillButton::setUp()
{
    setAccessibilityIdentifier(QStringLiteral("editor_show_cuts"));
    setAccessibilityLabel(QStringLiteral("Show cuts"));
    setIsAccessibilityElement(true);
    icon_->setImage(theme_.image(EditorIcon::split, 13, ui::SymbolWeight::semibold));
    titleText_->setFont(theme_.uiFont(13, QFont::DemiBold));
    badge_->setFont(theme_.monospacedDigitsFont(11, QFont::DemiBold));
    badge_->setAlignment(Qt::AlignCenter);
    // The children let mouse events through, so a press on the icon or a label lands on the pill
    // itself.
    for (QWidget* child : std::initializer_list<QWidget*>{icon_, titleText_, badge_})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CutsPillButton::update(int count, bool showing)
{
    showing_ = showing;
    const auto& colors = theme_.colors();
    badge_->setText(QString::number(count));
    const ui::Color ink = showing ? colors.onAccent : colors.textPrimary;
    icon_->setTintColor(ink);
    titleText_->setTextColor(ink);
    badge_->setTextColor(ink);
    setAccessibilityValue(count == 1 ? QStringLiteral("1 cut") : QString::number(count) + QStringLiteral(" cuts"));
    ui::AccessibilityTraits traits = ui::AccessibilityTrait::button;
    if (showing)
        traits |= ui::AccessibilityTrait::selected;
    setAccessibilityTraits(traits);
    setNeedsLayout();
    // The qualified call asks for a repaint, which draw needs to pick up the new showing_.
    ui::ButtonControl::update();
}

QSizeF CutsPillButton::sizeThatFits(const QSizeF&) const
{
    // The badge is at least as wide as its height of 18, so a short count stays round: a text 7
    // wide gives 15, raised to 18, while 20 gives 28.
    const double badge = std::max(18.0, double(badge_->sizeHint().width()) + 8);
    // With a title 30 wide and a badge of 18 the width is 10 + 13 + 6 + 30 + 6 + 18 + 10 = 93.
    return {10 + 13 + 6 + titleText_->sizeHint().width() + 6 + badge + 10, 40};
}

void CutsPillButton::layoutSubviews()
{
    const double mid = height() / 2;
    double x = 10;
    ui::setFrame(icon_, QRectF(x, mid - 6.5, 13, 13));
    x += 13 + 6;
    const QSize title = titleText_->sizeHint();
    ui::setFrame(titleText_, QRectF(x, mid - title.height() / 2.0, title.width(), title.height()));
    x += title.width() + 6;
    const double badge = std::max(18.0, double(badge_->sizeHint().width()) + 8);
    ui::setFrame(badge_, QRectF(x, mid - 9, badge, 18));
}

void CutsPillButton::draw(QPainter& painter)
{
    const auto& colors = theme_.colors();
    painter.setPen(Qt::NoPen);
    painter.setOpacity(isHighlighted() ? 0.7 : 1);
    painter.setBrush((showing_ ? colors.accent : colors.raisedHigh).qColor());
    const QRectF capsule(0, height() / 2 - 16, width(), 32);
    const double radius = std::min(capsuleRadius(), 16.0);
    painter.drawRoundedRect(capsule, radius, radius);
    // Full opacity returns before the badge is filled, so a press dims only the capsule.
    painter.setOpacity(1);
    painter.setBrush((showing_ ? colors.scrim : colors.textPrimary).withAlphaComponent(0.14).qColor());
    const double badge = std::min(badgeRadius(), 9.0);
    painter.drawRoundedRect(badge_->geometry(), badge, badge);
}

// MARK: - Header

CutsHeaderView::CutsHeaderView(EditorTheme theme, QWidget* parent)
    : ui::View(parent), theme_(std::move(theme)), pill_(new CutsPillButton(theme_, this)),
      summaryLabel_(new ui::Label(QStringLiteral("Auto edit"), this))
{
}

void CutsHeaderView::setUp()
{
    setBackgroundColor(theme_.colors().background);
    summaryLabel_->setFont(theme_.uiFont(12, QFont::Normal));
    summaryLabel_->setTextColor(theme_.colors().textSecondary);
    summaryLabel_->setNumberOfLines(1);
    pill_->setUp();
    // The watch is tested before onToggle is read, because the handler captures a bare this.
    pill_->setPrimaryAction([this, alive = ui::watch(this)] {
        if (alive && onToggle)
            onToggle();
    });
    pill_->update(0, false);
}

// The count matters only while cuts are shown: 5 with showing false still gives "Auto edit".
QString CutsHeaderView::summaryText(int count, bool showing)
{
    if (!showing)
        return QStringLiteral("Auto edit");
    if (count == 0)
        return QStringLiteral("No cuts");
    if (count == 1)
        return QStringLiteral("1 cut shown · playback skips it");
    return QString::number(count) + QStringLiteral(" cuts shown · playback skips them");
}

void CutsHeaderView::update(int count, bool showing)
{
    summaryLabel_->setText(summaryText(count, showing));
    pill_->update(count, showing);
    setNeedsLayout();
}

void CutsHeaderView::setFolded(bool folded)
{
    folded_ = folded;
    setAccessibilityElementsHidden(folded);
}

void CutsHeaderView::layoutSubviews()
{
    const double w = width();
    const double h = height();
    double labelRight = w - 16;
    // Once the pill has been moved to another parent, its frame is left alone and the summary gets
    // the full width. With w = 300 and a pill 93 wide held here, the pill starts at 195 and the
    // summary ends at 187.
    if (holdsPill()) {
        const QSizeF pill = pill_->sizeThatFits({w, h});
        ui::setFrame(pill_, QRectF(w - 12 - pill.width(), 0, pill.width(), h));
        labelRight = w - 12 - pill.width() - 8;
    }
    const double labelHeight = summaryLabel_->sizeHint().height();
    ui::setFrame(summaryLabel_, QRectF(16, (h - labelHeight) / 2, std::max(0.0, labelRight - 16), labelHeight));
}

} // namespace YDVideoEditor
