/*
 * Shows a short text beside an icon and fades it out after a wait. show() sets the content, places
 * the view around its anchor, animates alpha and offset in, then hands the wait to the
 * ToastService, which calls fadeOut() when it ends. The offset is applied in layoutSubviews(), so
 * each animation step asks for a new layout.
 */
#include "YDVideoEditor/store/look/EditorToastView.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LifeToken.h"

#include <QPointer>

namespace YDVideoEditor {

EditorToastView::EditorToastView(EditorTheme theme, QWidget* parent, std::shared_ptr<runtime::Clock> clock)
    : ui::View(parent),
      theme_(std::move(theme)),
      toasts_(durations, std::move(clock)),
      icon_(new EditorImageView(this)),
      label_(new EditorTextView(this))
{
}

EditorToastView::~EditorToastView() { toasts_.cancel(); }

// Call it before the first show(): it sets alpha to 0, which would blank a toast already on
// screen.
void EditorToastView::setUp()
{
    setAccessibilityIdentifier(QStringLiteral("editor.toast"));
    const auto& colors = theme_.colors();
    setBackgroundColor(colors.raisedHigh);
    setCornerRadius(theme_.appearance.radii.toast);
    setContinuousCorners(true);
    setLayerShadow(ui::Shadow{.color = colors.shadow.qColor(), .opacity = 0.35, .radius = 12, .offset = {0, 4}});
    setUserInteractionEnabled(false);
    setAlpha(0);
    icon_->setTintColor(colors.accent);
    label_->setNumberOfLines(1);
}

QSizeF EditorToastView::sizeThatFits(const QSizeF&) const
{
    const QSizeF text = label_->sizeThatFits(QSizeF(1e6, 1e6));
    const double iconSide = 14;
    // Margins, icon and gap around the text: one of 100 by 17 gives 14 + 14 + 8 + 100 + 16 = 152
    // by 9 + 17 + 9 = 35. layoutSubviews() repeats these numbers and must change with them.
    return {14 + iconSide + 8 + text.width() + 16, 9 + std::max(iconSide, text.height()) + 9};
}

QSize EditorToastView::sizeHint() const { return sizeThatFits({}).toSize(); }

void EditorToastView::layoutSubviews()
{
    const double height = bounds().height();
    // The slide moves the icon and label inside the toast; its background stays where place() put
    // it.
    ui::setFrame(icon_, QRectF(14, height / 2 - 7 + translation_, 14, 14));
    const QSizeF text = label_->sizeThatFits(QSizeF(1e6, 1e6));
    ui::setFrame(label_, QRectF(14 + 14 + 8, (height - text.height()) / 2 + translation_,
                                std::max(0.0, bounds().width() - 36 - 16), text.height()));
}

void EditorToastView::show(const QString& text, const QImage& image)
{
    label_->setText(text, theme_.uiFont(14, QFont::DemiBold), theme_.colors().textPrimary);
    setAccessibilityLabel(text);
    icon_->setImage(image);
    toasts_.cancel();
    const bool reduceMotion = ui::isReduceMotionEnabled();
    translation_ = reduceMotion ? 0 : -8;
    updateGeometry();
    place();
    setNeedsLayout();
    // Starts from the current alpha, so a notice that arrives half way through a fade rises from
    // 0.5 instead of blinking to 0.
    const double fromAlpha = alpha();
    ui::animate(this, "editor.toast", ui::Animation{.duration = reduceMotion ? 0.15 : 0.22},
                [this, fromAlpha, from = translation_](double t) {
                    setAlpha(ui::lerp(fromAlpha, 1, t));
                    translation_ = ui::lerp(from, 0, t);
                    setNeedsLayout();
                });
    toasts_.show(text, false, ui::guarded(this, [this] { fadeOut(); }));
}

void EditorToastView::setAnchor(QPointF bottomCentre)
{
    anchor_ = bottomCentre;
    place();
}

void EditorToastView::place()
{
    // Without an anchor a shown widget keeps Qt's first placement, the parent's top-left
    // corner, where the toast covered the editor's close button.
    if (!anchor_)
        return;
    const QSizeF size = sizeThatFits({});
    // An anchor of (200, 600) and a size of 152 by 35 give a frame at (124, 565).
    ui::setFrame(this, QRectF(anchor_->x() - size.width() / 2, anchor_->y() - size.height(), size.width(), size.height()));
}

void EditorToastView::fadeOut()
{
    const double fromAlpha = alpha();
    ui::animate(this, "editor.toast", ui::Animation{.duration = ui::isReduceMotionEnabled() ? 0.15 : 0.3},
                [this, fromAlpha](double t) { setAlpha(ui::lerp(fromAlpha, 0, t)); });
}

} // namespace YDVideoEditor
