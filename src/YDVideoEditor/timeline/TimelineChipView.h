#pragma once
// TimelineChipView: one caption line, audio item, text, image overlay or video layer
// on the timeline. Its kind sets its fill, radius, glyph and type size; an audio chip
// draws bars of its sound, a video chip a filmstrip under a name tag. A selected chip
// gets a thicker border, edge handles and a touch area widened for trimming (44 pt to
// each side when its edges move, and at least 44 pt tall). Setters skip unchanged
// input, as chips are reused between refreshes. Main thread only.
//
//     auto* chip = content->add<TimelineChipView>(id, TimelineChipView::Kind::text(), theme);
//     chip->setUp();
//     chip->configure("Hello", "Text, Hello", /*selected*/ true);

#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/timeline/FrameTileView.h"
#include "YDVideoEditor/timeline/TimelineChipKind.h"
#include "YDVideoEditor/timeline/KeyframeDiamondsView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "platform/ui/IdentifiedElement.h"
#include "platform/ui/nodes/Node.h"

#include <QFont>
#include <QUuid>
#include <optional>
#include <tuple>
#include <span>

namespace YDVideoEditor {

class TimelineChipView : public ui::Node, public FilmstripHost, public ui::IdentifiedElement {
public:
    using Kind = TimelineChipKind;
    using Handle = TimelineView::Handle;

    TimelineChipView(std::optional<QUuid> itemID, Kind kind, EditorTheme theme);
    void setUp();

    const std::optional<QUuid>& itemID() const { return itemID_; }
    Kind kind() const { return kind_; }
    // A caption chip kept for the same line under its new number (lines before it were
    // added or taken out); nothing it draws changes.
    void renumberCaption(int index) { kind_.captionIndex = index; }
    bool edgesMove = true;
    bool isChipSelected() const { return selected_; }
    bool isNoMatch() const { return noMatch_; }
    std::optional<bool> soundIsOn() const { return soundOn_; }
    const QString& title() const { return title_; }
    // "timeline.chip." and the item's id in lower case; empty for a chip of no item.
    QString accessibilityIdentifier() const override;

    void configure(const QString& title, const QString& accessibilityLabel, bool selected);
    void setNoMatch(bool noMatch);
    void setSoundOn(bool on);
    void setKeyframes(const std::vector<KeyframeMark>& marks, double start, double end);
    KeyframeDiamondsView* diamonds() const { return diamonds_; }
    // `peaks` with the index range it covers in the source's peak array.
    void setWaveform(std::span<const float> peaks, int firstIndex);
    // The bars last drawn, in the chip's coordinates.
    const std::vector<QRectF>& waveformBars() const { return bars_; }

    Handle handleAt(double x) const;
    bool pointInside(const QPointF& point) const override;

    ui::Node* filmstrip() const override { return filmstrip_; }
    ui::Node* hostNode() override { return this; }
    ui::Node* leadingHandle() const { return leadingHandle_; }
    ui::Node* trailingHandle() const { return trailingHandle_; }
    // How many layout requests the setters made (a setter given unchanged input makes none).
    int layoutRequests() const { return layoutRequests_; }

    // Places the parts for the current frame; the owner's layout calls it.
    void layout();

private:
    ui::Color fillColor() const;
    void requestLayout();
    // The name tag of a video chip and what it holds, in the chip's coordinates; an empty
    // tag when the chip is too narrow to show one.
    struct VideoTag {
        QRectF tag;
        QRectF label;
        QRectF sound;
        QFont font;
    };
    VideoTag videoTag(const QRectF& box) const;
    // Where a caption, audio, text or image chip's glyph stands: past the right edge of a
    // chip narrower than the glyph's place.
    QRectF glyphRect(const QRectF& box) const;
    // Gives the content node the chip's coordinates and a frame over all it draws.
    void placeContent();
    void drawBars(QPainter& painter);
    void drawContent(QPainter& painter, const QRectF& box);
    // The title cut to `width` in `font`, kept while the title, font and width hold, so
    // a scroll does not lay the text out again on every frame.
    const QString& elidedTitle(const QFont& font, double width);

    std::optional<QUuid> itemID_;
    Kind kind_;
    EditorTheme theme_;
    QString title_;
    QString elided_;
    std::optional<std::tuple<QString, QFont, double>> elidedFor_;
    bool selected_ = false;
    bool configured_ = false;
    bool noMatch_ = false;
    std::optional<bool> soundOn_;
    ui::Node* filmstrip_ = nullptr;
    ui::Node* content_ = nullptr;
    ui::Node* border_ = nullptr;
    ui::Node* leadingHandle_ = nullptr;
    ui::Node* trailingHandle_ = nullptr;
    KeyframeDiamondsView* diamonds_ = nullptr;
    QImage icon_;
    QImage soundIcon_;
    std::vector<float> peaks_;
    std::optional<std::pair<std::pair<int, int>, QSizeF>> drawnWaveform_;
    std::vector<QRectF> bars_;
    int layoutRequests_ = 0;
};

} // namespace YDVideoEditor
