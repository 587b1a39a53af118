#include "PelloraUI/forms/PelloraSearchField.h"

#include "PelloraUI/controls/PelloraEntryStyle.h"
#include "platform/ui/Fonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace PelloraUI {

namespace {

constexpr double glyphInset = 10;
constexpr double glyphSide = 14;
constexpr double textLeft = 30;
constexpr double textRightInset = 10;
// Above and below a line too tall for the field's own height.
constexpr double textVerticalInset = 4;

} // namespace

PelloraSearchField::PelloraSearchField(const ComponentTheme& theme, QString placeholder,
                                       std::function<void(const QString&)> change)
    : onChange(std::move(change)), placeholder_(std::move(placeholder)), colors_(theme.state().colors),
      glyph_(new PelloraSymbolView(theme, PelloraSymbol::search, PelloraSymbolSize::tiny, &ColorTokens::textMuted, this))
{
    setReturnKeyType(ui::ReturnKeyType::search);
    setAutocapitalizationType(ui::TextAutocapitalization::none);
    setAccessibleName(placeholder_);
    setFocusRingRadius(cornerRadius);
    setFixedSize(int(fieldWidth), int(fieldHeight));
    // The glyph keeps its 14-point slot, drawn smaller to fit it at large text sizes.
    glyph_->setScalesToFit(true);
    // The field owns the action: it cannot outlive the field.
    addEditingChangedAction([this] {
        onChange.send(text());
    });
    applyTextRects();
    followTextSize(this, [this] { applyLook(); });
    subscriptions_.add(theme.bindToView<QWidget>(this, [this](QWidget*, const YDDesignSystem::ThemeState& state) {
        colors_ = state.colors;
        applyLook();
    }));
}

QRectF PelloraSearchField::leadingViewRect(const QRectF& bounds)
{
    return QRectF(glyphInset, (bounds.height() - glyphSide) / 2, glyphSide, glyphSide);
}

QRectF PelloraSearchField::textRect(const QRectF& bounds) const
{
    return QRectF(textLeft, 0, std::max(0.0, bounds.width() - textLeft - textRightInset), bounds.height());
}

void PelloraSearchField::applyLook()
{
    const ui::TraitCollection traits = ui::traitCollection(this);
    const QFont font =
        ui::systemFont(ui::scaledValue(13, ui::TextStyle::footnote, traits.preferredContentSizeCategory));
    applyEntryStyle(this, PelloraEntryStyle{font, colors_.textPrimary.qColor(traits), colors_.accent.qColor(traits),
                                            colors_.textMuted.qColor(traits)});
    // 220 by 30; taller where a large text size's line needs more, never narrower.
    const double line = std::ceil(QFontMetricsF(font).height()) + 2 * textVerticalInset;
    setFixedSize(int(fieldWidth), int(std::max(fieldHeight, line)));
    setPlaceholderText(placeholder_);
    update();
}

void PelloraSearchField::resizeEvent(QResizeEvent* event)
{
    ui::TextField::resizeEvent(event);
    glyph_->setGeometry(leadingViewRect(QRectF(rect())).toRect());
}

void PelloraSearchField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(shape, colors_.surfaceBg.qColor(ui::traitCollection(this)));
    }
    ui::TextField::paintEvent(event);
}

void PelloraSearchField::keyPressEvent(QKeyEvent* event)
{
    // Text still being composed by an input method never reaches text(): it stays.
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        // The first Escape clears; a program's change raises no edit, so report it here.
        escapeHeld_ = true;
        setText(QString());
        onChange.send(text());
        event->accept();
        return;
    }
    ui::TextField::keyPressEvent(event);
}

void PelloraSearchField::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && escapeHeld_) {
        escapeHeld_ = false;
        event->accept();
        return;
    }
    ui::TextField::keyReleaseEvent(event);
}

} // namespace PelloraUI
