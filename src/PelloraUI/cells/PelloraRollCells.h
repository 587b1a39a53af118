#pragma once
// The camera-roll picker's two cells. PelloraRollVideoCell: the tile of one video: its
// poster edge to edge, its length at the bottom right in white with a dark shadow, and
// its pick look: a numbered accent disc over a white veil when picked, an empty ring
// when several may be picked, nothing when one video is taken. PelloraRollAlbumCell:
// one row of the album list: a rounded poster, the album's name and its count. Both
// make their views at their first configuration, overwrite all they show on every
// configuration, and dim to 0.9 while pressed. The picture comes decoded in the value:
// a video without one shows its placeholder tone, never the picture of the cell's last
// video. Main thread.
//
//     cell.configure(PelloraRollVideo{thumb, index, u"0:42"_s, u"42 seconds"_s,
//                                     PelloraRollVideo::Pick::picked(2)}, theme);

#include "PelloraUI/controls/PelloraPosterView.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "platform/ui/collections/CollectionViewCell.h"

#include <QImage>
#include <optional>

namespace PelloraUI {

struct PelloraRollVideo {
    struct Pick {
        enum class Kind { picked, single, open };
        Kind kind = Kind::single;
        int number = 0; // the place in the order of picking, for `picked`

        static Pick picked(int number) { return Pick{Kind::picked, number}; }
        static Pick single() { return Pick{Kind::single, 0}; }
        static Pick open() { return Pick{Kind::open, 0}; }
        bool operator==(const Pick& other) const
        {
            return kind == other.kind && (kind != Kind::picked || number == other.number);
        }
    };

    QImage poster; // null: the placeholder tone
    int tone = 0;
    QString length;
    QString spokenLength;
    Pick pick;
};

// A line of text drawn by hand: the length (white with a soft dark shadow) and the pick
// disc (centred text on a filled, bordered circle).
class PelloraRollText : public ui::View {
public:
    explicit PelloraRollText(QWidget* parent = nullptr) : View(parent) { setUserInteractionEnabled(false); }
    QString text() const { return text_; }
    void setText(const QString& text);
    void setFont(const QFont& font);
    QFont font() const { return font_; }
    QColor fill() const { return fill_; }
    void setFill(const QColor& fill);
    QColor border() const { return border_; }
    void setBorder(const QColor& color, double width);
    void setTextShadow(bool shadow) { textShadow_ = shadow; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;

private:
    QString text_;
    QFont font_;
    QColor fill_ = Qt::transparent;
    QColor border_ = Qt::transparent;
    double borderWidth_ = 0;
    bool textShadow_ = false;
};

class PelloraRollVideoCell : public ui::CollectionViewCell {
public:
    static constexpr double discSide = 24;
    static constexpr double veilAlpha = 0.28;
    static constexpr double openFillAlpha = 0.18;

    struct Parts {
        PelloraPosterView* poster;
        ui::View* veil;
        PelloraRollText* length;
        PelloraRollText* circle;
    };

    explicit PelloraRollVideoCell(QWidget* parent = nullptr);

    void configure(const PelloraRollVideo& video, const ComponentTheme& theme);
    // Redraws the pick look for the stored pick; nothing before the first configuration.
    void applyPick();

    const std::optional<Parts>& parts() const { return parts_; }
    PelloraRollVideo::Pick pick() const { return pick_; }
    QColor accent() const { return accent_; }

    bool isAccessibilityElement() const override { return parts_.has_value(); }

protected:
    void layoutSubviews() override;
    void updateConfiguration() override;

private:
    ui::View* content_;
    std::optional<Parts> parts_;
    PelloraRollVideo::Pick pick_ = PelloraRollVideo::Pick::single();
    QColor accent_;
    ColorTokens colors_;
};

class PelloraRollAlbumCell : public ui::CollectionViewCell {
public:
    static constexpr double posterSide = 72;
    static constexpr double posterRadius = 12;

    struct Parts {
        PelloraPosterView* poster;
        PelloraLabel* name;
        PelloraLabel* count;
    };

    explicit PelloraRollAlbumCell(QWidget* parent = nullptr);

    void configure(const QString& name, const QString& count, const QImage& poster, int tone,
                   const ComponentTheme& theme);
    const std::optional<Parts>& parts() const { return parts_; }

    bool isAccessibilityElement() const override { return parts_.has_value(); }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
    void updateConfiguration() override;

private:
    ui::View* content_;
    std::optional<Parts> parts_;
};

} // namespace PelloraUI
