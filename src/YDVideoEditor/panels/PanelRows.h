#pragma once
// The row views editor panels are made of: the slider row over a SliderScale, the choice
// rows (chips, segments, a switch, detail choices), and the buttons, section, warning
// and note rows with the HitTargetButton they use. Rows are built in code, report input
// only through callbacks their owner sets, and never change the edit. Main thread.
//
//     auto* row = new PanelSliderRow(QStringLiteral("Loudness"),
//                                    SliderScale::linear({0, 2}, percentText, {1}), 1.0, theme);
//     row->onChange = [](double value) { ... };

#include "YDControls/SlidingSegmentedControl.h"
#include "YDControls/text/SoftSwitchRow.h"
#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorIcon.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/parts/StackView.h"

#include <functional>
#include <optional>
#include <vector>

namespace YDVideoEditor {

// What a slider means: its value range, the maps between track positions (0 … 1) and
// values, the value's text and the values a drag snaps to.
struct SliderScale {
    double lower = 0;
    double upper = 1;
    std::function<double(double)> value;
    std::function<double(double)> position;
    std::function<QString(double)> format;
    std::vector<double> detents;

    static SliderScale linear(double lower, double upper, std::function<QString(double)> format,
                              std::vector<double> detents);
    // 0.25 … 4 where every quarter of the track doubles the value and 1 sits mid-track.
    static SliderScale speed(std::function<QString(double)> format, std::vector<double> detents);
};

// A title and the value's text over a track with a thumb. A drag is reported as
// begin, changes and end; an assistive adjustment, or a key's (ui::adjustmentForKey: a
// tenth of the track per arrow, a quarter per page, Home and End its ends), as all three
// at once. It takes the focus while enabled.
class PanelSliderRow : public ui::Control {
public:
    PanelSliderRow(const QString& title, SliderScale scale, double value, EditorTheme theme);

    std::function<void()> onBegin;
    std::function<void(double)> onChange;
    std::function<void()> onEnd;
    std::optional<double> maximumValue;

    const SliderScale& scale() const { return scale_; }
    // Shows a value chosen elsewhere: no clamping, no snapping, no callbacks.
    void setValue(double value);
    // The thumb's track position, in single precision as the track holds it.
    float position() const { return position_; }
    const std::optional<double>& lastDetent() const { return lastDetent_; }
    ui::Label* titleLabel() const { return titleLabel_; }
    ui::Label* valueLabel() const { return valueLabel_; }
    // The track's area in the row.
    QRectF trackArea() const;
    // The thumb's centre in the row for a track position.
    QPointF thumbCenter(double position) const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    bool isAccessibilityElement() const override { return true; }
    QString accessibilityLabel() const override { return titleLabel_->text(); }
    QString accessibilityValue() const override { return valueLabel_->text(); }
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::adjustable; }
    void accessibilityIncrement() override;
    void accessibilityDecrement() override;
    bool canBecomeFocused() const override { return isEnabled(); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool beginTracking(const QPointF& location) override;
    bool continueTracking(const QPointF& location) override;
    void endTracking(const QPointF& location) override;
    void cancelTracking() override;

private:
    void movePosition(double position);
    void valueChanged();
    double positionAt(double x) const;
    // The title and the value above the track: side by side, or the value under the title
    // when both do not fit in `width` (a narrow pair at a large text size).
    bool stacksValue(double width) const;
    double labelsHeight(double width) const;

    EditorTheme theme_;
    SliderScale scale_;
    ui::Label* titleLabel_;
    ui::Label* valueLabel_;
    float position_ = 0;
    std::optional<double> lastDetent_;
    bool dragging_ = false;
    QImage thumb_;
};

// A horizontally scrolling line of pill chips, one of them marked.
class PanelChipsRow : public ui::View {
public:
    PanelChipsRow(std::vector<QString> titles, std::optional<std::vector<QString>> accessibilityLabels,
                  EditorTheme theme, std::optional<int> selectedIndex = std::nullopt,
                  std::optional<std::vector<QFont>> fonts = std::nullopt);
    std::function<void(int)> onSelect;
    void showSelection(std::optional<int> index);
    const std::optional<int>& selectedIndex() const { return selectedIndex_; }
    const std::vector<EditorButton*>& buttons() const { return buttons_; }
    ui::ScrollView* scrollView() const { return scrollView_; }
    // The names voice input answers to for chip i (the title and the spoken label when
    // they differ; none otherwise).
    std::vector<QString> inputLabels(int index) const;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    std::vector<QString> titles_;
    std::optional<std::vector<QString>> spoken_;
    ui::ScrollView* scrollView_;
    std::vector<EditorButton*> buttons_;
    std::optional<int> selectedIndex_;
    bool didScrollToSelection_ = false;
};

// An optional title over the design system's segmented control.
class PanelSegmentRow : public ui::View {
public:
    PanelSegmentRow(std::optional<QString> title, std::vector<QString> segments, EditorTheme theme,
                    std::optional<int> selectedIndex);
    std::function<void(int)> onSelect;
    ui::Label* titleLabel() const { return titleLabel_; }
    YDControls::SlidingSegmentedControl* control() const { return control_; }
    void setAccessibilityLabel(const QString& label) override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    ui::Label* titleLabel_;
    YDControls::SlidingSegmentedControl* control_;
};

// The design system's switch row.
class PanelToggleRow : public ui::View {
public:
    PanelToggleRow(const QString& title, EditorTheme theme, bool isOn);
    std::function<void(bool)> onChange;
    YDControls::SoftSwitchRow* row() const { return row_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    YDControls::SoftSwitchRow* row_;
};

// Equal buttons side by side, each a title over a smaller detail line.
class PanelDetailChoicesRow : public ui::View {
public:
    struct Choice {
        QString title;
        QString detail;
    };
    PanelDetailChoicesRow(std::vector<Choice> choices, EditorTheme theme);
    std::function<void(int)> onSelect;
    void showSelection(std::optional<int> index, const std::vector<int>& disabled = {});
    const std::vector<EditorButton*>& buttons() const { return buttons_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    std::vector<Choice> choices_;
    std::vector<EditorButton*> buttons_;
};

// One to a few actions side by side.
class PanelButtonsRow : public ui::View {
public:
    enum class Style { primary, secondary, destructive };
    struct Item {
        QString title;
        std::optional<EditorIcon> icon;
        Style style = Style::secondary;
        std::function<void()> action;
    };
    PanelButtonsRow(std::vector<Item> items, EditorTheme theme);
    const std::vector<EditorButton*>& buttons() const { return buttons_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    std::vector<EditorButton*> buttons_;
};

// A button whose touch area grows to at least 44 × 44 points around its centre.
class HitTargetButton : public EditorButton {
public:
    using EditorButton::EditorButton;
    bool pointInside(const QPointF& point) const override;
};

// A small upper-case heading, optionally with one compact action at its end.
class PanelSectionRow : public ui::View {
public:
    struct Action {
        QString title;
        EditorIcon icon;
        std::function<void()> action;
    };
    PanelSectionRow(const QString& title, std::optional<Action> action, EditorTheme theme);
    ui::Label* titleLabel() const { return titleLabel_; }
    HitTargetButton* actionButton() const { return button_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    ui::Label* titleLabel_;
    HitTargetButton* button_ = nullptr;
};

// A tinted box with a warning icon, a text and an optional link under it.
class PanelWarningRow : public ui::View {
public:
    struct Link {
        QString title;
        std::function<void()> action;
    };
    PanelWarningRow(const QString& text, std::optional<Link> link, EditorTheme theme);
    ui::Label* label() const { return label_; }
    EditorButton* linkButton() const { return linkButton_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    EditorTheme theme_;
    ui::Label* label_;
    QImage icon_;
    EditorButton* linkButton_ = nullptr;
};

// A small secondary text.
class PanelNoteRow : public ui::View {
public:
    PanelNoteRow(const QString& text, EditorTheme theme);
    ui::Label* label() const { return label_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    ui::Label* label_;
};

} // namespace YDVideoEditor
