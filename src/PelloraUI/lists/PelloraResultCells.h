#pragma once
// The rows of the take-search results: each matching take is one grouped card of
// consecutive cells: a head row (poster with its length, title, detail, pick mark), one
// row per matching moment (when, what was seen or said, a still frame) and optionally a
// closing row offering the remaining matches. Each cell is told its place in the card and
// shapes its corners and bottom inset from it; rows of a result card show no hairline.
// addReadableColumnGuide gives the centred reading column other views pin content to.
// Pictures come decoded in the values: a cell reused for another take never shows the
// previous take's picture. Main thread.
//
//     cell.configure(moment, PelloraGroupPositions::of(index, count), theme);

#include "PelloraUI/tiles/PelloraGroupCell.h"
#include "PelloraUI/controls/PelloraPosterView.h"
#include "PelloraUI/tiles/PelloraTilePieces.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSelectionMark.h"
#include "platform/ui/parts/StackView.h"

#include <QImage>
#include <optional>

namespace PelloraUI {

struct PelloraMoment {
    enum class Kind { seen, said };
    struct Frame {
        QImage image;
        int tone = 0;
        bool operator==(const Frame& other) const { return tone == other.tone && image.cacheKey() == other.image.cacheKey(); }
    };
    Kind kind = Kind::said;
    QString time;
    PelloraText text;
    std::optional<Frame> frame;
    bool operator==(const PelloraMoment&) const = default;
};

struct PelloraResultHead {
    QString title;
    std::optional<QString> detail;
    QImage poster;
    int tone = 0;
    std::optional<QString> length;
    bool isPicked = false;
    bool operator==(const PelloraResultHead& other) const
    {
        return title == other.title && detail == other.detail && poster.cacheKey() == other.poster.cacheKey() &&
               tone == other.tone && length == other.length && isPicked == other.isPicked;
    }
};

// The widest a reading column grows.
inline constexpr double readableColumnMaximumWidth = 560;
// The reading column of `view`: its full height, as wide as it up to 560 points, centred.
QRectF addReadableColumnGuide(const QWidget* view);

class PelloraMomentView : public ui::View {
public:
    static constexpr double frameSide = 44;
    static constexpr double plateRadius = 8;

    explicit PelloraMomentView(const ComponentTheme& theme);

    // Shows a moment; `endsCard` gives the plate its 12-point bottom inset.
    void fill(const PelloraMoment& moment, bool endsCard);
    bool isPressed() const { return pressed_; }
    void setPressed(bool pressed);

    ui::View* line() const { return line_; }
    PelloraLabel* time() const { return time_; }
    PelloraLabel* text() const { return text_; }
    PelloraPosterView* frameView() const { return frameView_; }
    ui::StackView* said() const { return said_; }
    double bottomInset() const { return bottom_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

    // The plate's border now: 2 points of accent while pressed, none otherwise.
    double plateBorderWidth() const { return borderWidth_; }
    QColor plateBorderColor() const { return borderColor_; }

protected:
    void layoutSubviews() override;

private:
    void applyLook();
    void applyAxis();

    ui::View* line_;
    PelloraLabel* time_;
    PelloraLabel* text_;
    PelloraPosterView* frameView_;
    ui::StackView* said_;
    ui::StackView* row_;
    double bottom_ = 4;
    ColorTokens colors_;
    bool pressed_ = false;
    double borderWidth_ = 0;
    QColor borderColor_;
};

class PelloraResultHeadView : public ui::View {
public:
    static constexpr QSizeF posterSize{40, 71};

    explicit PelloraResultHeadView(const ComponentTheme& theme);
    void fill(const PelloraResultHead& head, bool alone);

    PelloraPosterView* poster() const { return poster_; }
    PaddedLabel* length() const { return length_; }
    PelloraLabel* title() const { return title_; }
    PelloraLabel* detail() const { return detail_; }
    PelloraSelectionMark* mark() const { return mark_; }
    double bottomInset() const { return bottom_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    PelloraPosterView* poster_;
    PaddedLabel* length_;
    PelloraLabel* title_;
    PelloraLabel* detail_;
    PelloraSelectionMark* mark_;
    ui::StackView* row_;
    double bottom_ = 4;
};

class PelloraResultMoreView : public ui::View {
public:
    explicit PelloraResultMoreView(const ComponentTheme& theme);
    PelloraLabel* label() const { return label_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    PelloraLabel* label_;
};

class PelloraMomentCell : public PelloraGroupCell {
public:
    using PelloraGroupCell::PelloraGroupCell;
    void configure(const PelloraMoment& moment, PelloraGroupPosition position, const ComponentTheme& theme);
    PelloraMomentView* momentView() const { return content_; }
    // Where the zoom into the take preview starts: the moment's plate.
    QWidget* zoomSource() const { return content_ ? content_->line() : nullptr; }
    bool isAccessibilityElement() const override { return content_ != nullptr; }

protected:
    void layoutSubviews() override;
    void updateConfiguration() override;

private:
    PelloraMomentView* content_ = nullptr;
};

class PelloraResultHeadCell : public PelloraGroupCell {
public:
    using PelloraGroupCell::PelloraGroupCell;
    void configure(const PelloraResultHead& head, PelloraGroupPosition position, const ComponentTheme& theme);
    PelloraResultHeadView* headView() const { return content_; }
    // Where the zoom into the take preview starts: the poster.
    QWidget* zoomSource() const { return content_ ? content_->poster() : nullptr; }
    bool isAccessibilityElement() const override { return content_ != nullptr; }

protected:
    void layoutSubviews() override;

private:
    PelloraResultHeadView* content_ = nullptr;
};

class PelloraResultMoreCell : public PelloraGroupCell {
public:
    using PelloraGroupCell::PelloraGroupCell;
    void configure(const QString& text, const ComponentTheme& theme);
    PelloraResultMoreView* moreView() const { return content_; }
    bool isAccessibilityElement() const override { return content_ != nullptr; }

protected:
    void layoutSubviews() override;

private:
    PelloraResultMoreView* content_ = nullptr;
};

} // namespace PelloraUI
