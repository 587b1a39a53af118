#pragma once
// PelloraVideoFrameView: one still frame of a short video shown the way a finished post
// looks: the picture filling a rounded frame, an optional caption picture over it, a
// length pill at the top left, the `made` pill (a highlighted figure) centred near the
// bottom, and an optional 3-point rim. It plays nothing; holders switch its parts on by
// setting them. An accessibility element, labelled with the caption's words, exactly
// while a caption is set. Main thread.
//
//     auto* frame = new PelloraVideoFrameView(theme, 8);
//     frame->setImage(still);  frame->setMade(QStringLiteral("$1,240"));

#include "PelloraUI/controls/PelloraLabel.h"
#include "platform/ui/controls/DevicePicture.h"

#include <QImage>
#include <optional>

namespace PelloraUI {

class PelloraVideoFrameView : public ui::View {
public:
    struct Caption {
        QImage picture; // drawn over the whole frame, aspect-filled
        QString words;  // read by VoiceOver
    };

    struct Metrics {
        double rim = 3;
        double pillInset = 12;     // the length pill from the top and leading edges; the made pill from the bottom
        double pillVertical = 3;
        double pillHorizontal = 8;
        double lengthRadius = 4;
        double madeRadius = 7;
        double lengthAlpha = 0.55;
    };

    PelloraVideoFrameView(const ComponentTheme& theme, double cornerRadius);

    const QImage& image() const { return image_; }
    void setImage(const QImage& image);
    const std::optional<Caption>& caption() const { return caption_; }
    void setCaption(const std::optional<Caption>& caption);
    const std::optional<QString>& length() const { return length_; }
    void setLength(const std::optional<QString>& length);
    const std::optional<QString>& made() const { return made_; }
    void setMade(const std::optional<QString>& made);
    bool hasRim() const { return rim_; }
    void setHasRim(bool rim);

    ui::View* lengthPill() const { return lengthPill_; }
    PelloraLabel* lengthLabel() const { return lengthLabel_; }
    ui::View* madePill() const { return madePill_; }
    PelloraLabel* madeLabel() const { return madeLabel_; }
    double rimWidth() const { return rim_ ? metrics_.rim : 0; }
    QColor rimColor() const;

protected:
    void draw(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;
    void layoutSubviews() override;

private:
    void applyLook();

    Metrics metrics_;
    QImage image_;
    std::optional<Caption> caption_;
    // The pictures as the last paint drew them.
    ui::DevicePicture picture_;
    std::optional<QString> length_;
    std::optional<QString> made_;
    bool rim_ = false;
    ui::View* lengthPill_;
    PelloraLabel* lengthLabel_;
    ui::View* madePill_;
    PelloraLabel* madeLabel_;
    ColorTokens colors_;
};

} // namespace PelloraUI
