#pragma once
// The view an editor window shows over everything for an edit saved by a newer version
// of the application: a circled upward arrow, "Update to open this edit", the host's
// message, and an Update and a Back button. It only lays itself out and reports the two
// taps; the host sets the message, may hide the update button, and shows or hides it.
//
//   auto* update = new EditorUpdateView(theme, [model] { model->update(); }, [model] { model->close(); });
//   update->message()->setText(text);
//   update->updateButton()->setVisible(false);
//
// Main thread. Follows the theme for as long as it lives.

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Publisher.h"
#include "platform/ui/View.h"

#include <QPainterPath>
#include <functional>

namespace Pellora {

// The arrow glyph on a 24 × 24 grid, stroked in the tint colour; takes no touches.
class UpdateMark : public ui::View {
public:
    explicit UpdateMark(QWidget* parent = nullptr);

    void setTintColor(const ui::Color& color);
    const ui::Color& tintColor() const { return tint_; }
    // The three open strokes at the current size, and their width (1.2 grid units).
    QPainterPath strokePath() const;
    double lineWidth() const;

protected:
    void draw(QPainter& painter) override;

private:
    ui::Color tint_;
};

class EditorUpdateView : public ui::View {
public:
    struct Metrics {
        double washSide = 72;
        double markSide = 34;
        double afterWash = 18;
        double spacing = 12;        // threeQuarters
        double buttonSpacing = 8;   // half
        double buttonInset = 16;    // regular
        double buttonBottom = 8;    // half
        double contentInset = 24;   // regularAndHalf
    };

    EditorUpdateView(const YDDesignSystem::ComponentTheme& theme, std::function<void()> update,
                     std::function<void()> back, QWidget* parent = nullptr);

    UpdateMark* mark() const { return mark_; }
    ui::View* wash() const { return wash_; }
    PelloraUI::PelloraLabel* title() const { return title_; }
    PelloraUI::PelloraLabel* message() const { return message_; }
    PelloraUI::PelloraButton* updateButton() const { return updateButton_; }
    PelloraUI::PelloraButton* backButton() const { return backButton_; }

protected:
    void layoutSubviews() override;

private:
    const Metrics metrics_;
    UpdateMark* mark_;
    ui::View* wash_;
    PelloraUI::PelloraLabel* title_;
    PelloraUI::PelloraLabel* message_;
    PelloraUI::PelloraButton* updateButton_;
    PelloraUI::PelloraButton* backButton_;
    runtime::AnyCancellable themeSubscription_;
};

} // namespace Pellora
