#include "PelloraUI/controls/PelloraSearchField.h"

#include "PelloraUI/controls/PelloraEntryStyle.h"
#include "platform/ui/Fonts.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace PelloraUI {

namespace {

constexpr double glyphInset = 10;
constexpr double glyphSide = 14;
constexpr double textLeft = 30;
constexpr double textRightInset = 10;

} // namespace

PelloraSearchField::PelloraSearchField(const ComponentTheme& theme, QString placeholder,
                                       std::function<void(const QString&)> change)
    : onChange(std::move(change)), placeholder_(std::move(placeholder)), colors_(theme.state().colors),
      glyph_(new PelloraSymbolView(theme, PelloraSymbol::search, PelloraSymbolSize::tiny, &ColorTokens::textMuted, this))
{
    setReturnKeyType(ui::ReturnKeyType::search);
    setAutocapitalizationType(ui::TextAutocapitalization::none);
    setAccessibleName(placeholder_);
    setFixedSize(int(fieldWidth), int(fieldHeight));
    // The field owns the action: it cannot outlive the field.
    addEditingChangedAction([this] {
        onChange.send(text());
    });
    applyTextRects();
    followTextSize(this, [this] { applyLook(); });
    subscriptions_.add(theme.bind<QWidget>(this, [this](QWidget*, const YDDesignSystem::ThemeState& state) {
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
