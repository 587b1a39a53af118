#pragma once
// PelloraTextField: the kit's one-line entry box, a rounded container holding an
// optional leading symbol and the platform's text field, in one of four kinds (text,
// search, code, dialog) that set its symbol, fill, type style, shadow and keyboard
// behaviour. setRefused(true) shows a 2-point destructive border while the screen
// rejects what was typed. Screens work with field() directly; the box hands its focus to
// the field and shows the focus ring round its outline while the field has it. Main
// thread.
//
//     auto* name = new PelloraTextField(theme, PelloraTextField::Kind::text(PelloraSymbol::tag), tr("Tag name"));
//     name->field()->addEditingChangedAction([=] { validate(name->field()->text()); });

#include "PelloraUI/tokens/ColorKey.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "PelloraUI/tokens/PelloraType.h"
#include "platform/ui/View.h"
#include "platform/ui/controls/TextField.h"

#include <optional>

namespace PelloraUI {

class PelloraTextField : public ui::View {
public:
    struct Kind {
        enum class Case { text, search, code, dialog };
        static Kind text(std::optional<PelloraSymbol> symbol = std::nullopt) { return {Case::text, symbol}; }
        static Kind search() { return {Case::search, std::nullopt}; }
        static Kind code() { return {Case::code, std::nullopt}; }
        static Kind dialog() { return {Case::dialog, std::nullopt}; }
        Case kind = Case::text;
        std::optional<PelloraSymbol> symbol;
    };
    static constexpr double minimumHeight = 46;
    static constexpr double cornerRadius = PelloraRadius::control;
    static constexpr double refusedBorder = 2;

    PelloraTextField(const ComponentTheme& theme, Kind kind, QString placeholder);

    ui::TextField* field() const { return field_; }
    QString placeholder() const { return placeholder_; }
    void setPlaceholder(const QString& placeholder);
    bool isRefused() const { return refused_; }
    void setRefused(bool refused);
    std::optional<PelloraSymbol> symbol() const { return symbol_; }
    bool isCode() const { return kind_.kind == Kind::Case::code; }
    PelloraType::Style style() const { return isCode() ? PelloraType::Style::title : PelloraType::Style::bodyLarge; }
    QColor borderColorNow() const { return refused_ ? border_ : QColor(Qt::transparent); }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    // The ring while its field has the keyboard's focus.
    QPainterPath focusHaloShape() const override;

private:
    void applyLook();

    Kind kind_;
    std::optional<PelloraSymbol> symbol_;
    ColorKey fill_;
    QString placeholder_;
    bool refused_ = false;
    ColorTokens colors_;
    ui::TextField* field_;
    QImage symbolImage_;
    QColor border_;
};

} // namespace PelloraUI
