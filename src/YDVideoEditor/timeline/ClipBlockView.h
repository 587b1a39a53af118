#pragma once
// ClipBlockView: one clip on the timeline's video row: a filmstrip under a shade, a
// waveform along its bottom edge, badges (takes, speed, muted, background removed), its
// length, a selection border, a Select-mode check, a dashed outline for a cloud copy,
// the background-removal overlay and, while selected, its keyframe diamonds. Setters
// skip unchanged input and ask for layout only when a shown text or badge changed.
// Main thread only.
//
//     auto* block = content->insertChild(std::make_unique<ClipBlockView>(id, theme), 0);
//     block->setUp();
//     block->configure(clip, index, duration);

#include "YDVideoEditor/timeline/ClipCutoutState.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/timeline/FrameTileView.h"
#include "YDVideoEditor/timeline/KeyframeDiamondsView.h"
#include "edit-model/YDVideoEditModel/EditClip.h"
#include "platform/ui/controls/DevicePicture.h"
#include "platform/ui/IdentifiedElement.h"
#include "platform/ui/nodes/Node.h"

#include <QImage>
#include <QPainterPath>
#include <QUuid>
#include <optional>
#include <tuple>
#include <vector>

namespace YDVideoEditor {

class ClipBlockView : public ui::Node, public FilmstripHost, public ui::IdentifiedElement {
public:
    ClipBlockView(QUuid clipID, EditorTheme theme);
    void setUp();

    const QUuid& clipID() const { return clipID_; }
    // "timeline.clip." and the clip's place on the video row, counted from 0.
    QString accessibilityIdentifier() const override;
    void configure(const YDVideoEditModel::EditClip& clip, int index, double duration);
    void setCutout(const ClipCutoutState& state);
    void setTakes(std::optional<int> count);
    void setCloudCopy(bool cloudCopy);
    void setSelected(bool selected, bool selectMode, bool picked);
    void setKeyframes(const std::vector<KeyframeMark>& marks, double start, double end);
    // The layout's waveform: peaks 0...1 and the clip's volume.
    void setWaveform(std::vector<float> peaks, double volume);
    const std::vector<float>& peaks() const { return peaks_; }
    double volume() const { return volume_; }
    // The filled curve of the waveform in the block's coordinates.
    QPainterPath waveformPath() const;

    bool isSelected() const { return isSelected_; }
    std::optional<int> takes() const { return takes_; }
    int keyframeCount() const { return keyframeCount_; }
    KeyframeDiamondsView* diamonds() const { return diamonds_; }
    bool showsSpeedBadge() const { return !speedHidden_; }
    bool showsMuteBadge() const { return !muteHidden_; }
    bool showsTakesBadge() const;
    // The takes badge in the block's coordinates (first in the badge row at (5, 5)); empty
    // while it is not shown.
    QRectF takesBadgeFrame() const;
    bool showsDuration() const { return frame().width() > 46; }
    bool showsCloudOutline() const { return cloudCopy_; }
    QString speedText() const { return speedText_; }
    QString durationText() const { return durationText_; }
    QString cutoutText() const;
    int layoutRequests() const { return layoutRequests_; }

    ui::Node* filmstrip() const override { return filmstrip_; }
    ui::Node* hostNode() override { return this; }

    // Places the parts for the current frame; the owner's layout calls it.
    void layout();

protected:
    // The filmstrip and the shade, through the kept picture.
    void draw(QPainter& painter) override;

private:
    void requestLayout();
    void refreshPartsShown();
    void refreshAccessibilityValue();
    void refreshLabel();
    // The shade over the filmstrip; with `wholePixels`, stretched over every pixel the
    // box touches (for a layer that its edges' coverage then trims).
    void drawShade(QPainter& painter, const QRectF& box, bool wholePixels);
    // The background-removal overlay, the badges, the length and the check.
    void drawDecor(QPainter& painter, const QRectF& box);
    void drawOverlay(QPainter& painter, const QRectF& box);

    QUuid clipID_;
    EditorTheme theme_;
    ui::Node* filmstrip_ = nullptr;
    ui::Node* decor_ = nullptr;
    ui::Node* border_ = nullptr;
    ui::Node* overlay_ = nullptr;
    KeyframeDiamondsView* diamonds_ = nullptr;
    std::optional<int> takes_;
    QString baseLabel_;
    QString speedText_;
    QString durationText_;
    bool speedHidden_ = true;
    bool muteHidden_ = true;
    bool configured_ = false;
    int index_ = 0;
    bool cloudCopy_ = false;
    std::vector<float> peaks_;
    double volume_ = 1;
    ClipCutoutState cutout_;
    std::optional<QString> cutoutValue_;
    bool isSelected_ = false;
    bool selectMode_ = false;
    bool picked_ = false;
    int keyframeCount_ = 0;
    int layoutRequests_ = 0;
    std::optional<std::tuple<bool, bool, bool, bool>> selectionShown_;
    QImage muteGlyph_;
    QImage cutoutGlyph_;
    QImage checkGlyph_;
    // Drawing caches: the shade's pixel column for the current height, and the waveform
    // path for the size it was built at (rebuilt when the frame or the peaks change)
    // with its filled strip of pixels.
    QImage shadeColumn_;
    QPainterPath wave_;
    QImage waveStrip_;
    QSizeF waveFor_{-1, -1};
    // The filmstrip and shade of the block's part within the view.
    ui::DevicePicture picture_;
};

} // namespace YDVideoEditor
