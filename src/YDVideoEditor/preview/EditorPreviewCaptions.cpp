// EditorPreviewView's caption aids: the shown caption's element, the hint ring and bubble,
// the selection bar, and the editor that types a caption in place.

#include "YDVideoEditor/preview/EditorPreviewView.h"

#include "YDVideoEditor/preview/EditorPreviewViewInternal.h"
#include "YDVideoEditor/captions/InlineCaptionViews.h"
#include "YDVideoEditor/preview/PreviewCaptionViews.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/parts/StackView.h"

#include "platform/ui/Traits.h"
#include "platform/ui/parts/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

void EditorPreviewView::setShownCaption(std::optional<PreviewCaption> caption)
{
    if (caption == shownCaption_)
        return;
    shownCaption_ = std::move(caption);
    layoutCaptionParts();
}

void EditorPreviewView::setCaptionHintRect(std::optional<QRectF> unitRect)
{
    captionHintRect_ = unitRect;
    layoutCaptionParts();
}

void EditorPreviewView::layoutCaptionViews()
{
    const QRectF canvas = canvasFrame();
    const auto toPreview = [&](const QRectF& unit) {
        return QRectF(canvas.left() + unit.left() * canvas.width(), canvas.top() + unit.top() * canvas.height(),
                      unit.width() * canvas.width(), unit.height() * canvas.height());
    };
    if (shownCaption_ && !captionElement_) {
        captionElement_ = new PreviewCaptionElement(this);
        captionElement_->onActivate = [this, alive = ui::watch(this)] { return alive && onActivateCaption && onActivateCaption(); };
    }
    if (captionElement_) {
        captionElement_->show(shownCaption_ ? std::optional<QString>(shownCaption_->words) : std::nullopt);
        if (shownCaption_)
            ui::setFrame(captionElement_, toPreview(shownCaption_->rect));
    }
    if (captionHintRect_ && !hintRing_) {
        hintRing_ = new CaptionHintRing(theme_, this);
        hintBubble_ = new CaptionHintBubble(theme_, this);
        hintBubble_->setUp(QStringLiteral("Tap a caption to fix its words"), QStringLiteral("Shown once"));
    }
    if (!hintRing_)
        return;
    hintRing_->setShown(captionHintRect_.has_value());
    hintBubble_->setVisible(captionHintRect_.has_value());
    if (!captionHintRect_)
        return;
    const QRectF ring = toPreview(*captionHintRect_).adjusted(-4, -4, 4, 4);
    ui::setFrame(hintRing_, ring);
    hintRing_->raise();
    const QRectF badge = playBadge_ && !playBadge_->isHidden() ? playBadge_->frame().translated(canvas.topLeft()) : QRectF();
    PointingCallout::place(hintBubble_, ring, size(), badge);
    // Unlike the tool bar, the bubble is laid out on every pass.
    hintBubble_->setNeedsLayout();
    hintBubble_->raise();
}

PreviewSelectionBar* EditorPreviewView::selectionBar()
{
    if (!selectionBar_) {
        selectionBar_ = new PreviewSelectionBar(theme_, this);
        selectionBar_->hide();
    }
    return selectionBar_;
}

void EditorPreviewView::layoutSelectionBar()
{
    if (!selectionBar_)
        return;
    const bool shown = selectionRect_ && !selectionBar_->tools().empty();
    selectionBar_->setVisible(shown);
    if (!shown)
        return;
    const QPointF origin = canvasFrame().topLeft();
    const QRectF badge = playBadge_ && !playBadge_->isHidden() ? playBadge_->frame().translated(origin) : QRectF();
    PointingCallout::place(selectionBar_, selectionBoxFrame().translated(origin), size(), badge);
    selectionBar_->raise();
}

void EditorPreviewView::layoutCaptionParts()
{
    layoutCaptionViews();
    layoutSelectionBar();
    if (inlineEditor_)
        selectionBox_->setHidden(true);
    else
        selectionBox_->setHidden(!selectionRect_);
    layoutInlineCaption();
}

PreviewBubblePlacement EditorPreviewView::placeBubble(const QRectF& anchor, QSizeF size, QSizeF area,
                                                      const QRectF& badge)
{
    const double w = size.width();
    const double h = size.height();
    const double x = std::max(8.0, std::min(anchor.center().x() - w / 2, area.width() - w - 8));
    const QRectF above(x, anchor.top() - 4 - h, w, h);
    const QRectF below(x, anchor.bottom() + 4, w, h);
    const bool aboveIsGood = above.top() >= 0 && !above.intersects(badge);
    bool goesAbove = true;
    if (below.bottom() <= area.height())
        goesAbove = aboveIsGood || below.intersects(badge);
    const double y = std::max(0.0, std::min((goesAbove ? above : below).top(), area.height() - h));
    return {QRectF(x, y, w, h), goesAbove, anchor.center().x() - x};
}

void EditorPreviewView::showInlineCaption(QWidget* editor, std::vector<int> captions)
{
    if (inlineEditor_ && inlineEditor_ != editor)
        inlineEditor_->setParent(nullptr);
    // The same field over the same lines (each key typed shows it again) draws nothing new.
    if (editor && editor == inlineEditor_ && captions == inlineCaptions_ && editor->parentWidget() == this) {
        layoutCaptionParts();
        return;
    }
    // The lines the field stands for are left out of the drawing (overlaysChanged and the
    // caption track's painting), never changed.
    if (editor && editor == inlineEditor_) {
        for (const int index : inlineCaptions_)
            if (std::find(earlierInlineCaptions_.begin(), earlierInlineCaptions_.end(), index) ==
                earlierInlineCaptions_.end())
                earlierInlineCaptions_.push_back(index);
    } else {
        if (onCaptionsLeaveField && !(inlineCaptions_.empty() && earlierInlineCaptions_.empty()))
            onCaptionsLeaveField();
        earlierInlineCaptions_.clear();
        inlineCentre_.reset();
    }
    inlineEditor_ = editor;
    inlineCaptions_ = std::move(captions);
    if (editor && editor->parentWidget() != this) {
        editor->setParent(this);
        editor->show();
    }
    overlaysChanged();
    layoutCaptionParts();
}

void EditorPreviewView::layoutInlineCaption()
{
    if (!inlineEditor_)
        return;
    QRectF united;
    for (int index : inlineCaptions_)
        if (auto layer = overlayLayer(QStringLiteral("caption-") + QString::number(index)))
            united = united.united(layer->frame);
    const QRectF cf = canvas_->frame();
    const double scale = renderSize_.width() > 0 ? cf.width() / renderSize_.width() : 1;
    const double largest = std::max(0.0, cf.width() - 16);
    QSizeF fit;
    if (auto* field = dynamic_cast<InlineCaptionTextView*>(inlineEditor_)) {
        // The field types at the caption's size on screen, which follows the canvas.
        if (field->pointsPerPixel != scale) {
            field->pointsPerPixel = scale;
            field->applyLook();
        }
        // And its frame's border around the text's size, so that every line shows.
        const QMargins border = field->contentsMargins();
        fit = field->fittingSize(largest) + QSizeF(border.left() + border.right(), border.top() + border.bottom());
    } else {
        fit = inlineEditor_->sizeHint();
    }
    // At least 60 pt, unless the canvas leaves less room than that.
    const double w = std::min(std::max(fit.width(), 60.0), largest);
    const double h = fit.height();
    QPointF centre;
    if (!united.isNull())
        centre = united.center() * scale;
    else if (inlineEditor_->geometry().isEmpty())
        centre = QPointF(cf.width() / 2, cf.height() / 2);
    else
        centre = QRectF(inlineEditor_->geometry()).center() - cf.topLeft();
    // The caption's picture is placed to whole pixels: less than a pixel either way is no
    // reason to move the field (each key would move it twice, as it is typed and again
    // when the caption's new picture lands).
    if (inlineCentre_ && std::abs(inlineCentre_->x() - centre.x()) < 1 && std::abs(inlineCentre_->y() - centre.y()) < 1)
        centre = *inlineCentre_;
    inlineCentre_ = centre;
    const double x = std::max(8.0, std::min(centre.x() - w / 2, cf.width() - w - 8));
    const double y = std::max(4.0, std::min(centre.y() - h / 2, cf.height() - h - 4));
    inlineEditor_->setGeometry(QRectF(cf.left() + x, cf.top() + y, w, h).toRect());
}

std::vector<int> EditorPreviewView::captionsUnderField() const
{
    // Not the lines it stood for before: a tree installed shows those again.
    return inlineEditor_ ? inlineCaptions_ : std::vector<int>{};
}

bool EditorPreviewView::fieldStandsFor(int index) const
{
    const auto holds = [index](const std::vector<int>& lines) {
        return std::find(lines.begin(), lines.end(), index) != lines.end();
    };
    return inlineEditor_ && (holds(inlineCaptions_) || holds(earlierInlineCaptions_));
}

void EditorPreviewView::hideInlineCaption()
{
    if (!inlineEditor_)
        return;
    if (onCaptionsLeaveField)
        onCaptionsLeaveField();
    QWidget* editor = inlineEditor_;
    inlineEditor_ = nullptr;
    editor->setParent(nullptr);
    inlineCaptions_.clear();
    earlierInlineCaptions_.clear();
    inlineCentre_.reset();
    overlaysChanged();
    layoutCaptionParts();
}

} // namespace YDVideoEditor
