#pragma once
// The small views the preview shows for captions: the floating bar of caption tools that
// points at the selected caption, the bubble and the pulsing dashed ring of the caption
// tap hint, and an invisible element over the caption under the playhead for screen
// readers. They draw and report; the preview places them and the gesture router fills
// them. Main thread.
//
//     bar->setTools(captions->captionTools(line, "Edit"));
//     PointingCallout::place(bar, selectionFrame, preview->size(), badgeFrame);

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/store/look/EditorTool.h"
#include "platform/ui/View.h"
#include "platform/ui/parts/Label.h"

#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace YDVideoEditor {

// A rounded body with a small pointer above or below it that touches its target.
class PointingCallout {
public:
    virtual ~PointingCallout() = default;
    bool pointsDown = true;
    double pointX = 0;

    virtual ui::View* calloutView() = 0;
    // Frames the callout over (or under) `target` inside a preview of `previewSize`,
    // keeping clear of the play badge; sets pointsDown and pointX.
    static void place(PointingCallout* callout, const QRectF& target, const QSizeF& previewSize, const QRectF& badge);
    // The body and pointer for bounds, a corner radius and the pointer's side and tip.
    static QPainterPath path(const QRectF& bounds, double radius, bool pointsDown, double pointX);
};

class PreviewSelectionBar : public ui::View, public PointingCallout {
public:
    explicit PreviewSelectionBar(EditorTheme theme, QWidget* parent = nullptr);

    // True when the bar changed (other ids, order or titles).
    bool setTools(std::vector<EditorTool> tools);
    std::vector<QString> toolIDs() const;
    const std::vector<EditorTool>& tools() const { return tools_; }
    const std::vector<EditorButton*>& buttons() const { return buttons_; }
    double fittedWidth() const { return fittedWidth_; }

    ui::View* calloutView() override { return this; }
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(fittedWidth_, 50); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    EditorTheme theme_;
    std::vector<EditorTool> tools_;
    std::vector<EditorButton*> buttons_;
    std::vector<ui::View*> separators_;
    double fittedWidth_ = 0;
};

class CaptionHintBubble : public ui::View, public PointingCallout {
public:
    explicit CaptionHintBubble(EditorTheme theme, QWidget* parent = nullptr);
    void setUp(const QString& title, const QString& detail);
    ui::Label* titleLabel() const { return title_; }
    ui::Label* detailLabel() const { return detail_; }

    ui::View* calloutView() override { return this; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    EditorTheme theme_;
    ui::Label* title_;
    ui::Label* detail_;
};

class CaptionHintRing : public ui::View {
public:
    explicit CaptionHintRing(EditorTheme theme, QWidget* parent = nullptr);
    // Shows and pulses (unless Reduce Motion is on), or hides.
    void setShown(bool shown);
    bool isPulsing() const;
    double pulseScale() const { return scale_; }

protected:
    void draw(QPainter& painter) override;

private:
    EditorTheme theme_;
    QVariantAnimation* pulse_;
    double scale_ = 1;
};

// An invisible element over the caption under the playhead, so screen readers reach it.
class PreviewCaptionElement : public ui::View {
public:
    explicit PreviewCaptionElement(QWidget* parent = nullptr);
    std::function<bool()> onActivate;
    // Shows the element for a caption's words, or hides it.
    void show(const std::optional<QString>& words);
    bool isAccessibilityElement() const override { return true; }
    bool accessibilityActivate() override { return onActivate ? onActivate() : false; }
};

} // namespace YDVideoEditor
