#pragma once
// PelloraFeedPostView: a mock of a short video as a social feed shows it: the picture
// with its burned-in caption filling the view, a shade over top and bottom, a views
// pill, a rail of like, comment and share glyphs with their counts, the author's handle,
// a line of text, a call-to-action bar and a thin played track. Only the counts change
// after it is made; writing equal counts re-renders nothing. Main thread.
//
//     auto* post = new PelloraFeedPostView(theme, {still, caption, u"@maya"_s, line, tr("Shop now"), tr("views")});
//     post->setCounts({48200, 3100, 212, 540, 1.0});

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/intro/PelloraVideoFrameView.h"
#include "platform/ui/parts/StackView.h"

#include <QImage>
#include <optional>

namespace PelloraUI {

class PelloraFeedPostView : public ui::View {
public:
    struct Post {
        QImage image;
        std::optional<PelloraVideoFrameView::Caption> caption;
        QString handle;
        QString label;
        QString action;
        QString viewsWord;
    };

    struct Counts {
        long long views = 0;
        long long likes = 0;
        long long comments = 0;
        long long shares = 0;
        double played = 0;
        bool operator==(const Counts&) const = default;
    };

    static constexpr double trackHeight = 3;
    static constexpr double glyphSide = 30;

    PelloraFeedPostView(const ComponentTheme& theme, Post post);

    const Counts& counts() const { return counts_; }
    void setCounts(const Counts& counts);
    // The short text of a count: below 1000 as is, else thousands with up to one
    // fraction digit and "K" (no larger unit).
    static QString countText(long long count);

    const Post& post() const { return post_; }
    PelloraVideoFrameView* video() const { return video_; }
    PelloraLabel* viewsLabel() const { return viewsLabel_; }
    PelloraLabel* likes() const { return likes_; }
    PelloraLabel* comments() const { return comments_; }
    PelloraLabel* shares() const { return shares_; }
    ui::View* track() const { return track_; }
    ui::View* played() const { return played_; }
    ui::View* actionBar() const { return actionBar_; }
    // The shade's frame and its stops (colour and location), top to bottom.
    QRectF shadeFrame() const { return QRectF(bounds()); }
    const QGradientStops& shadeStops() const { return shade_; }
    // How many times the counts were rendered.
    int countRenders() const { return renders_; }

    bool isAccessibilityElement() const override { return true; }

protected:
    void layoutSubviews() override;

private:
    void renderCounts();
    void layOutPlayed();
    void applyLook();

    Counts counts_;
    Post post_;
    PelloraVideoFrameView* video_;
    ui::View* shadeView_;
    PelloraLabel* viewsLabel_;
    ui::View* viewsPill_;
    ui::StackView* rail_;
    PelloraLabel* likes_;
    PelloraLabel* comments_;
    PelloraLabel* shares_;
    ui::StackView* actionBar_;
    ui::StackView* info_;
    ui::View* track_;
    ui::View* played_;
    QGradientStops shade_;
    ColorTokens colors_;
    int renders_ = 0;
};

} // namespace PelloraUI
