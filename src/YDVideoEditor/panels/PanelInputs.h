#pragma once
// Input rows of editor panels: a rounded text box (one line or several, at most 500
// user-perceived characters), a row of framed tiles with one chosen, and a row of eight
// colour swatches that reports the chosen colour's #RRGGBB text. Main thread.

#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "design-system/YDDesignSystem/YDControl.h"

#include <QPlainTextEdit>
#include <functional>
#include <optional>
#include <vector>

namespace YDVideoEditor {

// The first `count` user-perceived characters of `text` (never half an emoji).
QString firstCharacters(const QString& text, int count);

// A swatch: a round button with a border that shows the choice.
class SwatchButton : public HitTargetButton {
public:
    explicit SwatchButton(QWidget* parent) : HitTargetButton(parent) {}
    QColor border;
    double borderWidth = 1;

protected:
    void draw(QPainter& painter) override;
};

class PanelTextRow : public ui::View {
public:
    static constexpr int limit = 500;
    PanelTextRow(const QString& text, const QString& accessibilityLabel, const QString& placeholder, bool isMultiline,
                 EditorTheme theme);
    std::function<void(const QString&)> onChange;
    std::function<void()> onEnd;
    QPlainTextEdit* textView() const { return textView_; }
    ui::Label* placeholder() const { return placeholder_; }
    bool isMultiline() const { return multiline_; }
    // The program's text: no callbacks.
    void setText(const QString& text);
    QString text() const { return textView_->toPlainText(); }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textDidChange();
    EditorTheme theme_;
    QPlainTextEdit* textView_;
    ui::Label* placeholder_;
    bool multiline_;
    bool programmatic_ = false;
};

class PanelTilesRow : public ui::View {
public:
    struct Tile {
        QString title;
        QImage image;
        std::optional<double> shape;
    };
    PanelTilesRow(std::vector<Tile> tiles, std::optional<int> chosen, EditorTheme theme);
    std::function<void(int)> onSelect;
    void showSelection(std::optional<int> index);
    const std::vector<YDDesignSystem::YDControl*>& controls() const { return controls_; }
    const std::vector<ui::View*>& frames() const { return frames_; }
    // The size of tile i's picture or outline inside its frame.
    static QSizeF contentSize(const Tile& tile, QSizeF natural, QSizeF frame);
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    std::vector<Tile> tiles_;
    std::vector<YDDesignSystem::YDControl*> controls_;
    std::vector<ui::View*> frames_;
    std::vector<QWidget*> contents_;
    std::vector<ui::Label*> titles_;
};

class PanelSwatchesRow : public ui::View {
public:
    struct Swatch {
        QString hex;
        QString name;
    };
    static const std::vector<Swatch>& palette();
    PanelSwatchesRow(const QString& chosen, EditorTheme theme);
    std::function<void(const QString&)> onSelect;
    void showSelection(const QString& color);
    const std::vector<HitTargetButton*>& buttons() const { return buttons_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    std::vector<HitTargetButton*> buttons_;
    std::vector<ui::View*> containers_;
};

} // namespace YDVideoEditor
