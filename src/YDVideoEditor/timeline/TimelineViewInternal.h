#pragma once
// What the files that define TimelineView share: the sizes of its layout and the line of
// text it draws itself. Included only by those files.

#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "edit-model/YDVideoEditModel/edits/CutsDisplayMap.h"
#include "platform/ui/nodes/Node.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::CutsDisplayMap;
using Side = YDVideoEditModel::CutsDisplayMap::Side;
using ChipCase = TimelineChipView::Kind::Case;

namespace {

// Sizes of the layout, in points.
constexpr double rulerHeight = 20;
constexpr double firstRowTop = 26;
constexpr double laneRowHeight = 22;
constexpr double laneRowAdvance = 28;
constexpr double videoRowHeight = 56;
constexpr double gapUnderVideo = 10;
constexpr double audioRowHeight = 32;
constexpr double audioRowAdvance = 38;
constexpr double markerSide = 44;
constexpr double stripHeight = 4;
constexpr double bottomSlack = 4;
constexpr double trailingInsetMoving = 48;
// How far past the content's end the add button reaches: its gap, its side and the 8 pt
// the content view keeps after it.
constexpr double addButtonGap = 48;
constexpr double addButtonReach = addButtonGap + markerSide + 8;
constexpr double centredFitMargin = 72;
constexpr double laneTolerance = 0.0001;
constexpr double dropSnap = 6;
constexpr int farTrack = 151;
constexpr int waveformPeaks = 160;
constexpr int thumbnailCapacity = 300;
constexpr double filmstripMargin = 60;
constexpr double defaultTileWidth = 31.5;
constexpr double chipTileWidth = 24;

// A line of text drawn by the timeline itself: row labels, the drop badge, the trim label.
class TextNode : public ui::Node {
public:
    TextNode(QFont font, ui::Color color)
        : font_(std::move(font))
        , color_(std::move(color))
    {
        setUserInteractionEnabled(false);
    }
    void setText(const QString& text)
    {
        if (text == text_)
            return;
        text_ = text;
        setAccessibilityLabel(text);
        setNeedsDisplay();
    }
    const QString& text() const { return text_; }
    double intrinsicWidth() const { return std::ceil(QFontMetricsF(font_).horizontalAdvance(text_)); }

protected:
    void draw(QPainter& painter) override
    {
        painter.setFont(font_);
        painter.setPen(color_.qColor());
        painter.drawText(bounds(), Qt::AlignCenter, text_);
    }

private:
    QFont font_;
    ui::Color color_;
    QString text_;
};

} // namespace

} // namespace YDVideoEditor
