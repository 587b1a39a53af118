#pragma once
// FeedbackScreenshotRow: the feedback form's screenshot card row: the thumbnail (the
// picture with its marks drawn in, fitted in a 62 × 110 bordered tile that opens the
// markup screen), the "Screenshot" title over the source line, the Mark Up and Replace
// buttons, and a round Remove button. Taps leave through `markUps()`, `replaces()` and
// `removes()`. Main thread only.
//
//   auto* row = new FeedbackScreenshotRow(theme);
//   bind(row->markUps(), [this](std::monostate) { model->markUp(); });

#include "PelloraUI/controls/PelloraPressable.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/View.h"

#include <QImage>

#include <vector>

namespace PelloraUI {
class PelloraButton;
class PelloraIconButton;
class PelloraLabel;
}

namespace Pellora {

struct FeedbackScreenshotRowStyle {
    double thumbnailWidth = 62;
    double thumbnailHeight = 110;
    double thumbnailCornerRadius = 8;
    double thumbnailBorder = 1;
    double inset = 16;
    double spacing = 12;  // thumbnail, column, remove
    double columnSpacing = 8;
    double buttonSpacing = 8;
};

// The row's thumbnail tile: the picture fitted whole, on the theme's background.
class FeedbackThumbnail : public PelloraUI::PelloraPressable {
public:
    explicit FeedbackThumbnail(const YDDesignSystem::ComponentTheme& theme);
    const QImage& image() const { return image_; }
    void setImage(QImage image);
    QSize sizeHint() const override;

protected:
    void draw(QPainter& painter) override;

private:
    // The frames of the thumbnail, the remove button, the title, the source line and the
    // two buttons across a row `width` wide, and where the buttons end.
    std::vector<QRectF> place(double width, double* contentBottom) const;

    FeedbackScreenshotRowStyle style_;
    QImage image_;
    QColor background_;
    QColor border_;
};

class FeedbackScreenshotRow : public ui::View {
public:
    explicit FeedbackScreenshotRow(const YDDesignSystem::ComponentTheme& theme);

    runtime::Publisher<std::monostate> markUps() const { return markUp_.publisher(); }
    runtime::Publisher<std::monostate> replaces() const { return replace_.publisher(); }
    runtime::Publisher<std::monostate> removes() const { return remove_.publisher(); }

    FeedbackThumbnail* thumbnail() const { return thumbnail_; }
    PelloraUI::PelloraLabel* title() const { return title_; }
    PelloraUI::PelloraLabel* source() const { return source_; }
    PelloraUI::PelloraButton* markUpButton() const { return markUpButton_; }
    PelloraUI::PelloraButton* replaceButton() const { return replaceButton_; }
    PelloraUI::PelloraIconButton* removeButton() const { return removeButton_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    // The frames of the thumbnail, the remove button, the title, the source line and the
    // two buttons across a row `width` wide, and where the buttons end.
    std::vector<QRectF> place(double width, double* contentBottom) const;

    FeedbackScreenshotRowStyle style_;
    ui::ValueOut<void> markUp_;
    ui::ValueOut<void> replace_;
    ui::ValueOut<void> remove_;
    FeedbackThumbnail* thumbnail_;
    PelloraUI::PelloraLabel* title_;
    PelloraUI::PelloraLabel* source_;
    PelloraUI::PelloraButton* markUpButton_;
    PelloraUI::PelloraButton* replaceButton_;
    PelloraUI::PelloraIconButton* removeButton_;
};

} // namespace Pellora
