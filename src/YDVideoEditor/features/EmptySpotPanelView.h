#pragma once
// The bottom panel of an empty overlay spot: "Empty" and the spot's time as pills, what
// the speaker said, and "Draw it" / "Pick an overlay"; after a fill, the spots left with
// "Fill it" / "Leave it". It shows its content and reports taps as actions; the owner
// decides. EmptySpotChip is the editor's pill label for empty spots and unmatched images,
// and emptySpotButtonTitleFont the one button title font of the editor's small panels.
// Main thread.
//
//   auto* panel = new EmptySpotPanelView(theme, root);
//   panel->build();
//   panel->onAction = [](const EmptySpotPanelView::Action& action) { ... };
//   panel->setContent(EmptySpotPanelView::Content::spot(spot));

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "edit-model/YDVideoEditModel/EmptySpot.h"
#include "platform/ui/parts/Label.h"

#include <functional>
#include <optional>

namespace YDVideoEditor {

// The scaled subheadline semibold font of the panel buttons' titles.
QFont emptySpotButtonTitleFont(const EditorTheme& theme);

class EmptySpotChip : public ui::View {
public:
    EmptySpotChip(const QString& text, const EditorTheme& theme, double size, QWidget* parent = nullptr);
    // A chip with its own font and colours (the panel's time pill).
    EmptySpotChip(const QFont& font, ui::Color background, ui::Color foreground, ui::EdgeInsets insets,
                  std::optional<double> pillRadius, QWidget* parent = nullptr);

    ui::EdgeInsets insets;
    std::optional<double> pillRadius;

    QString text() const { return label_->text(); }
    void setText(const QString& text);
    QSizeF intrinsicContentSize() const;
    QSizeF sizeThatFits(const QSizeF&) const override { return intrinsicContentSize(); }
    QSize sizeHint() const override { return intrinsicContentSize().toSize(); }

protected:
    void layoutSubviews() override;

private:
    ui::Label* label_;
};

class EmptySpotPanelView : public ui::View {
public:
    struct Content {
        enum class Kind { spot, left };
        Kind kind = Kind::spot;
        YDVideoEditModel::EmptySpot spot; // the spot, or the next one
        int count = 0;
        static Content spotOf(YDVideoEditModel::EmptySpot spot) { return {Kind::spot, std::move(spot), 0}; }
        static Content left(YDVideoEditModel::EmptySpot next, int count) { return {Kind::left, std::move(next), count}; }
        bool operator==(const Content&) const = default;
    };
    struct Action {
        enum class Kind { draw, pick, fill, leave };
        Kind kind = Kind::leave;
        YDVideoEditModel::EmptySpot spot;
        bool operator==(const Action&) const = default;
    };

    explicit EmptySpotPanelView(EditorTheme theme, QWidget* parent = nullptr);

    std::function<void(const Action&)> onAction;

    void build();
    const std::optional<Content>& content() const { return content_; }
    void setContent(std::optional<Content> content);

    EmptySpotChip* chip() const { return chip_; }
    EmptySpotChip* timeChip() const { return timeChip_; }
    ui::Label* cueLabel() const { return cueLabel_; }
    ui::Label* hintLabel() const { return hintLabel_; }
    EditorButton* primaryButton() const { return primaryButton_; }
    EditorButton* secondaryButton() const { return secondaryButton_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    double layoutRows(double width, bool place);
    void setTitles(const QString& primary, const QString& secondary);

    EditorTheme theme_;
    std::optional<Content> content_;
    EmptySpotChip* chip_ = nullptr;
    EmptySpotChip* timeChip_ = nullptr;
    ui::Label* cueLabel_;
    EditorButton* primaryButton_;
    EditorButton* secondaryButton_;
    ui::Label* hintLabel_;
    double shift_ = 0;
};

} // namespace YDVideoEditor
