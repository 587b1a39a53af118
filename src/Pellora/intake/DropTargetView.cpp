/*
 * Draws the card shown over the main area during a drag: blurred backdrop, accent wash, dashed
 * outline, and a disc above three centred lines. `show` sets the texts and, when the size has
 * changed, starts a snapshot; the blur runs on the thread pool and its result returns to the main
 * thread, where `draw` picks it up. `snapshots_` ties the two together: it rises with every
 * snapshot and every change of parent, and a blur that comes back with an older number is dropped.
 */
#include "Pellora/intake/DropTargetView.h"

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"
#include "platform/text/AlphaBlur.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace Pellora {

namespace {

// Blurs each channel of a premultiplied picture with the same three box passes.
QImage blurred(const QImage& picture, double radius)
{
    // Premultiplied, because the channels are blurred separately: otherwise the colour of
    // transparent pixels would bleed into their neighbours. The format also guarantees the four
    // bytes per pixel that the loops below step by.
    QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int passRadius = text::boxRadiusForSigma(radius);
    if (passRadius < 1 || source.isNull())
        return source;
    for (int channel = 0; channel < 4; ++channel) {
        // The blur works on a plane of one byte per pixel. Rows are reached through scanLine
        // because QImage pads them to four bytes: a plane 5 pixels wide has rows of 8.
        QImage plane(source.size(), QImage::Format_Alpha8);
        for (int y = 0; y < source.height(); ++y) {
            const auto* in = reinterpret_cast<const uchar*>(source.constScanLine(y));
            uchar* out = plane.scanLine(y);
            for (int x = 0; x < source.width(); ++x)
                out[x] = in[x * 4 + channel];
        }
        text::boxBlur3(plane, passRadius);
        for (int y = 0; y < source.height(); ++y) {
            auto* out = reinterpret_cast<uchar*>(source.scanLine(y));
            const uchar* in = plane.constScanLine(y);
            for (int x = 0; x < source.width(); ++x)
                out[x * 4 + channel] = in[x];
        }
    }
    return source;
}

} // namespace

DropTargetView::DropTargetView(const PelloraUI::ComponentTheme& theme) : DropTargetView(theme, Style{}) {}

DropTargetView::DropTargetView(const PelloraUI::ComponentTheme& theme, Style style)
    : style_(style),
      disc_(new ui::View(this)),
      glyph_(new PelloraUI::PelloraSymbolView(theme, PelloraUI::PelloraSymbol::export_, PelloraUI::PelloraSymbolSize::large,
                                              &YDDesignSystem::ColorTokens::textOnAccent, disc_)),
      title_(new PelloraUI::PelloraLabel(theme, PelloraUI::PelloraType::Style::title,
                                         &YDDesignSystem::ColorTokens::textPrimary)),
      line_(new PelloraUI::PelloraLabel(theme, PelloraUI::PelloraType::Style::bodyLarge,
                                        &YDDesignSystem::ColorTokens::textSecondary)),
      foot_(new PelloraUI::PelloraLabel(theme, PelloraUI::PelloraType::Style::footnote,
                                        &YDDesignSystem::ColorTokens::textSecondary))
{
    setObjectName(QStringLiteral("drop.target"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::updatesFrequently);
    setCornerRadius(style_.cornerRadius);
    setContinuousCorners(true);
    disc_->setCornerRadius(style_.discSize / 2);
    for (PelloraUI::PelloraLabel* label : {title_, line_, foot_}) {
        label->setParent(this);
        label->setTextAlignment(Qt::AlignHCenter);
    }
    // `accent_` is set only here. `draw` uses that plain colour, so a theme change needs the
    // update call to repaint the wash and the outline.
    subscriptions().add(theme.bindToView<DropTargetView>(this, [](DropTargetView* view, const YDDesignSystem::ThemeState& state) {
        view->accent_ = state.colors.accent.qColor(view->traitCollection());
        view->disc_->setBackgroundColor(state.colors.accent);
        view->update();
    }));
}

// Hides QWidget::show and does not itself make the card visible. Set parent and geometry first,
// since the snapshot is taken from both.
void DropTargetView::show(const DropPreview& preview)
{
    preview_ = preview;
    title_->setText(preview.title());
    line_->setText(preview.line());
    foot_->setText(preview.foot());
    QStringList parts;
    for (const QString& text : {title_->text(), line_->text(), foot_->text()}) {
        if (!text.isEmpty())
            parts << text;
    }
    setAccessibilityLabel(parts.join(QStringLiteral(", ")));
    // Further previews at the same size reuse the picture, so a drag does not grab the window for
    // each one. A default QSize is -1 by -1, which no widget has, so the first call always gets
    // past this test.
    if (snapshotSize_ != size())
        takeSnapshot();
    setNeedsLayout();
}

QWidget* DropTargetView::hitTest(const QPointF&) { return nullptr; }

void DropTargetView::layoutSubviews()
{
    const double available = std::max(0.0, width() - 2 * style_.sideMargin);
    const QSizeF fit(available, 1e6);
    const double titleHeight = title_->sizeThatFits(fit).height();
    const double lineHeight = line_->sizeThatFits(fit).height();
    const double footHeight = foot_->sizeThatFits(fit).height();
    // The disc and the labels are centred as one stack. With label heights of 28, 20 and 16 the
    // total is 72 + 30 + 64 = 166, so in a card 400 high the disc starts at 117 and the title at
    // 199. A card lower than the stack gives a negative start, and the content overflows equally
    // at top and bottom.
    const double total = style_.discSize + 3 * style_.spacing + titleHeight + lineHeight + footHeight;
    double y = (height() - total) / 2;
    disc_->setGeometry(QRectF((width() - style_.discSize) / 2, y, style_.discSize, style_.discSize).toRect());
    const QSizeF glyphSize = glyph_->sizeThatFits(QSizeF(style_.discSize, style_.discSize));
    // Relative to the disc, which is the glyph's parent, not to the card.
    glyph_->setGeometry(QRectF((style_.discSize - glyphSize.width()) / 2, (style_.discSize - glyphSize.height()) / 2,
                               glyphSize.width(), glyphSize.height())
                            .toRect());
    y += style_.discSize + style_.spacing;
    for (auto [label, labelHeight] : {std::pair{title_, titleHeight}, std::pair{line_, lineHeight}, std::pair{foot_, footHeight}}) {
        label->setGeometry(QRectF(style_.sideMargin, y, available, labelHeight).toRect());
        y += labelHeight + style_.spacing;
    }
}

void DropTargetView::draw(QPainter& painter)
{
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), style_.cornerRadius, style_.cornerRadius);
    painter.save();
    painter.setClipPath(card);
    if (!beneath_.isNull())
        painter.drawImage(QRectF(rect()), beneath_);
    QColor wash = accent_;
    wash.setAlphaF(float(style_.washAlpha));
    painter.fillRect(rect(), wash);
    painter.restore();

    // A pen is centred on its path, so half its width would fall outside the widget and be cut off
    // without this inset.
    const double inset = style_.borderWidth / 2;
    QPen pen(accent_, style_.borderWidth);
    // Qt measures dashes in pen widths, hence the division: 6 / 1.5 gives 4 and 4 / 1.5 about
    // 2.67.
    pen.setDashPattern({style_.dashOn / style_.borderWidth, style_.dashOff / style_.borderWidth});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), style_.cornerRadius, style_.cornerRadius);
}

bool DropTargetView::event(QEvent* event)
{
    // Entering a window (or another parent) drops the picture of what lay beneath, so the
    // next preview takes a fresh one where the card now is and the blur never stacks.
    if (event->type() == QEvent::ParentChange) {
        beneath_ = QImage();
        // An invalid size makes the next `show` take a snapshot even if the card's size is the
        // same as before.
        snapshotSize_ = QSize();
        // Disowns a blur still under way for the old parent.
        ++snapshots_;
    }
    return View::event(event);
}

void DropTargetView::takeSnapshot()
{
    beneath_ = QImage();
    snapshotSize_ = size();
    const int snapshot = ++snapshots_;
    QWidget* below = parentWidget();
    if (!below || geometry().isEmpty())
        return;
    const bool wasVisible = isVisible();
    // grab renders the parent with its visible children, so the card has to be hidden or it would
    // appear in its own backdrop.
    if (wasVisible)
        setVisible(false);
    QImage shot = below->grab(geometry()).toImage();
    if (wasVisible)
        setVisible(true);
    QPointer<DropTargetView> card(this);
    runtime::spawn(runtime::threadPoolExecutor(),
                   [card, snapshot, shot = std::move(shot), radius = style_.blurRadius]() -> runtime::Task<void> {
                       QImage picture = blurred(shot, radius);
                       co_await runtime::resumeOnMain();
                       // Tested only after the return to the main thread, where the card lives and
                       // may have been deleted meanwhile. If snapshot 2 started while 1 was being
                       // blurred, 1 no longer matches the count and is thrown away.
                       if (!card || card->snapshots_ != snapshot)
                           co_return;
                       card->beneath_ = std::move(picture);
                       card->update();
                   });
}

} // namespace Pellora
