#pragma once
// PelloraPhoneView: a stylised phone around a content view: a dark body with a thin
// rim, a screen with continuous corners, the island, a status bar (the time "9:41",
// signal bars, wifi and battery) and a home indicator. Content goes into `screen`, which
// is always the phone's native 402 × 874 points; the whole phone, content included,
// scales to the width it is given (widgets cannot be scaled here, so the phone draws
// the screen's content scaled: call refresh() after changing it). Decoration: hidden
// from accessibility, takes no touches. Main thread.
//
// The content is kept as a picture. refresh() draws it again on the next turn of the
// event loop (however often it was called), and the phone repaints only the part of
// the glass whose pixels changed; a paint that finds the picture out of date (a new
// size or pixel ratio, or a refresh not yet drawn) draws the whole picture first.
//
//     auto* phone = new PelloraPhoneView(theme, PelloraPhoneView::StatusBar::dark);
//     page->setParent(phone->screen());  phone->refresh();

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

#include <QImage>
#include <QPainterPath>
#include <QRegion>

namespace PelloraUI {

class PelloraPhoneView : public ui::View {
public:
    enum class StatusBar { dark, light, hidden };

    static constexpr QSizeF screenSize{402, 874};
    static constexpr ui::EdgeInsets safeInsets{62, 0, 34, 0};
    static constexpr double aspectRatio = 426.0 / 898.0;
    static constexpr double designWidth = 426;
    static constexpr double bezel = 12;
    static constexpr double bodyRadius = 74;
    static constexpr double screenRadius = 62;
    static constexpr double rimWidth = 2.5;
    static constexpr QRectF islandFrame{139, 11, 124, 36};
    static constexpr QRectF homeIndicatorFrame{131, 861, 140, 5};
    static constexpr QRectF glyphsFrame{284, 23.5, 76, 13};
    static const QColor& bodyInk();
    static const QColor& rimColour();

    PelloraPhoneView(const ComponentTheme& theme, StatusBar statusBar);

    ui::View* screen() const { return screen_; }
    StatusBar statusBar() const { return statusBar_; }
    void setStatusBar(StatusBar statusBar);
    // The scale a: the width over 426; 0 while the width is 0.
    double scale() const;
    QRectF screenHostFrame() const;
    // The status bar's colour now; the glyphs and battery rim in the glyphs frame's
    // coordinates.
    QColor statusBarColor() const;
    static QPainterPath glyphsPath();
    static QPainterPath batteryRimPath();
    // Draws the screen's content again (it is kept as a picture until then).
    void refresh();
    // How many times the picture was drawn again, and what the last drawing found
    // changed, in this view's coordinates (empty when nothing did).
    int pictureDrawings() const { return pictureDrawings_; }
    const QRegion& lastChange() const { return lastChange_; }

    int heightForWidth(int width) const override { return int(std::round(width / aspectRatio)); }
    bool hasHeightForWidth() const override { return true; }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    bool event(QEvent* event) override;

private:
    void drawChrome(QPainter& painter) const;
    QSize picturePixels(double ratio) const;
    // Where the picture is painted: the glass's corner on a whole device pixel.
    QRectF pictureFrame(QSize pixels, double ratio) const;
    // Draws the screen's content into `picture` (made at `pixels` when it is not that
    // size), its rounded corners cut.
    void drawPicture(QImage& picture, QSize pixels, double ratio);
    // The refresh asked for: the picture drawn again beside the shown one, and only the
    // pixels that differ repainted.
    void redrawChanged();
    // Draws the kept picture again; answers the part of the phone whose pixels changed
    // (nothing for a first or resized picture, which a whole paint shows).
    QRegion redrawPicture(QSize pixels, double ratio);

    ui::View* screen_;
    StatusBar statusBar_;
    ColorTokens colors_;
    // The screen's content at the drawn scale, clipped to the glass when painted, and
    // the picture before it, kept to draw the next one into.
    QImage screenPicture_;
    QImage spare_;
    bool screenDirty_ = true;
    bool redrawPosted_ = false;
    // The glass's corners outside its rounded outline, for the picture's size.
    QPainterPath corners_;
    QSize cornersPixels_;
    double cornersRadius_ = -1;
    int pictureDrawings_ = 0;
    QRegion lastChange_;
};

} // namespace PelloraUI
