#pragma once
// PelloraSidebarRow: a row of the desktop sidebar. A main entry shows a symbol, a title
// and an optional count; a folder of the folder tree shows a disclosure triangle (or
// room for none), a folder symbol and its title, indented by depth. It reacts to hover,
// selection and drag-over (a folder row becomes a drop target: accentMuted with an accent
// border, a tinted title and an open folder), follows the theme, and tells whether a
// point lies on its disclosure. Its parts are made at the first configure, with that
// call's theme, and reused. One accessibility element with the button trait. Main thread.
//
//     row->configure(PelloraSidebarRowContent::folder(name, depth, PelloraSidebarDisclosure::collapsed), theme);
//     if (row->disclosureContains(click)) toggle(folder);

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

#include <optional>

namespace PelloraUI {

enum class PelloraSidebarDisclosure { collapsed, expanded };

struct PelloraSidebarRowContent {
    enum class Kind { main, folder };
    Kind kind = Kind::main;
    // main
    PelloraSymbol symbol = PelloraSymbol::folder;
    QString title;
    std::optional<int> count;
    // folder
    int depth = 0;
    std::optional<PelloraSidebarDisclosure> disclosure;

    static PelloraSidebarRowContent main(PelloraSymbol symbol, QString title, std::optional<int> count)
    {
        return {Kind::main, symbol, std::move(title), count, 0, std::nullopt};
    }
    static PelloraSidebarRowContent folder(QString title, int depth, std::optional<PelloraSidebarDisclosure> disclosure)
    {
        return {Kind::folder, PelloraSymbol::folder, std::move(title), std::nullopt, depth, disclosure};
    }
    // 32 points for a main row, 28 for a folder: the least; a title that wraps at a large
    // text size makes the row taller.
    double height() const { return kind == Kind::main ? 32 : 28; }
    bool operator==(const PelloraSidebarRowContent&) const = default;
};

struct PelloraSidebarRowStyle {
    double cornerRadius = PelloraRadius::small;
    double inset = 10;
    double spacing = 10;
    double disclosureSize = 12;
    double symbolSize = 18;
    double indentPerLevel = 16;
    int maximumDepth = 4;
    // Where a folder row's stack starts without and with a disclosure.
    double folderBase = 30;
    double folderBaseWithDisclosure = 10;
    // How far beside the disclosure a click still counts as on it.
    double disclosureSlop = 5;
    double dropBorderWidth = 2;
};

class PelloraSidebarRow : public ui::View {
public:
    explicit PelloraSidebarRow(QWidget* parent = nullptr);

    void configure(const PelloraSidebarRowContent& content, const ComponentTheme& theme);
    const std::optional<PelloraSidebarRowContent>& content() const { return content_; }

    bool isDropTarget() const { return dropTarget_; }
    void setDropTarget(bool target);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHovered() const { return hover_ && hover_->isHovered(); }

    // Whether a point (in the row) lies on the visible disclosure, 5 points either side.
    bool disclosureContains(const QPointF& point) const;

    // The stack's leading inset; the row's height for the current content at a width.
    double leading() const { return leading_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;
    // The look applied last (tests and the sidebar's drag feedback).
    bool showsDropLook() const { return dropLook_; }
    PelloraSymbolView* disclosureView() const { return parts_ ? parts_->disclosure : nullptr; }
    PelloraSymbolView* symbolView() const { return parts_ ? parts_->symbol : nullptr; }
    PelloraLabel* titleLabel() const { return parts_ ? parts_->title : nullptr; }
    PelloraLabel* countLabel() const { return parts_ ? parts_->count : nullptr; }
    int lookApplications() const { return applications_; }

    bool isAccessibilityElement() const override { return parts_.has_value(); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    // Where the parts go across a row `width` wide, and how tall the row is then: as tall
    // as its title (which wraps) or count needs, and at least the content's height.
    struct Placed {
        std::optional<double> disclosureX;
        std::optional<double> symbolX;
        QSizeF count;
        double titleX = 0;
        double titleWidth = 0;
        double titleHeight = 0;
        double height = 0;
    };
    Placed place(double width) const;

    struct Parts {
        PelloraSymbolView* disclosure;
        PelloraSymbolView* symbol;
        PelloraLabel* title;
        PelloraLabel* count;
    };
    void buildParts(const ComponentTheme& theme);
    void applyLook();

    PelloraSidebarRowStyle style_;
    bool dropTarget_ = false;
    bool selected_ = false;
    bool dropLook_ = false;
    std::optional<Parts> parts_;
    std::optional<PelloraSidebarRowContent> content_;
    std::optional<ColorTokens> colors_;
    PelloraHover* hover_ = nullptr;
    double leading_ = 10;
    double minimumHeight_ = 32;
    int applications_ = 0;
};

} // namespace PelloraUI
