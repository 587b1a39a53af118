#pragma once
// The drop highlight: a rounded card with a dashed accent outline laid over the main
// area while files are dragged over the window. It shows an accent disc with the upload
// glyph and the three lines of a DropPreview, over a faint blur of what lies beneath
// (one snapshot, taken each time the card enters a window, and blurred on a worker: a
// large window's picture takes tens of milliseconds, so the card shows its wash alone
// until the blur is in). It never takes a click or a scroll: input passes through it to
// the views below.
//
//   auto* card = new DropTargetView(theme);
//   card->setParent(mainArea); card->setGeometry(...); card->show(preview);
//
// Main thread only.

#include "Pellora/intake/DropPreview.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

#include <optional>

#include <QImage>

namespace PelloraUI {
class PelloraLabel;
class PelloraSymbolView;
} // namespace PelloraUI

namespace Pellora {

class DropTargetView final : public ui::View {
public:
    struct Style {
        double cornerRadius = 10;
        double borderWidth = 1.5;
        double dashOn = 6;
        double dashOff = 4;
        double washAlpha = 0.1;
        double discSize = 72;
        double spacing = 10;
        double sideMargin = 20;
        // A faint blur: 12% of a 20-point blur.
        double blurRadius = 2.4;
    };

    explicit DropTargetView(const PelloraUI::ComponentTheme& theme);
    DropTargetView(const PelloraUI::ComponentTheme& theme, Style style);

    void show(const DropPreview& preview);
    const std::optional<DropPreview>& preview() const { return preview_; }
    // Whether the blurred picture of what lies beneath is in.
    bool showsBeneath() const { return !beneath_.isNull(); }

    // Input goes to the views below.
    QWidget* hitTest(const QPointF& point) override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    bool event(QEvent* event) override;

private:
    void takeSnapshot();

    Style style_;
    ui::View* disc_;
    PelloraUI::PelloraSymbolView* glyph_;
    PelloraUI::PelloraLabel* title_;
    PelloraUI::PelloraLabel* line_;
    PelloraUI::PelloraLabel* foot_;
    QColor accent_;
    QImage beneath_;
    // The size the last snapshot was taken at (its blur may still be under way), and a
    // count that tells a late blur from the current one.
    QSize snapshotSize_;
    int snapshots_ = 0;
    std::optional<DropPreview> preview_;
};

} // namespace Pellora
