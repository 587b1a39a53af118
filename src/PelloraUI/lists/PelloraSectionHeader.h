#pragma once
// PelloraSectionHeader: the one-line heading above a group of rows or a block of a
// screen (at the accessibility text sizes its title wraps rather than shortening): a
// title announced as a heading, with a trailing kit button or a short caption. The section form (muted section style, indented 4 points) stands between
// groups; the card form (name style, flush) opens a card. The title takes the spare
// width; a caption shortens before the title, a button never does.
// PelloraSectionHeaderView hosts one header with 8 points above and below, as a list's
// section header. Main thread.
//
//     auto* header = PelloraSectionHeader::withCaption(theme, tr("Recent"), tr("12 videos"));

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"

#include <QPointer>

namespace PelloraUI {

class PelloraSectionHeader : public ui::View {
public:
    enum class Form { section, card };

    PelloraSectionHeader(const ComponentTheme& theme, const QString& title, PelloraButton* button = nullptr);
    static PelloraSectionHeader* withCaption(const ComponentTheme& theme, const QString& title, const QString& caption);
    static PelloraSectionHeader* inCard(const ComponentTheme& theme, const QString& title,
                                        PelloraButton* button = nullptr);
    PelloraSectionHeader(const ComponentTheme& theme, const QString& title, PelloraButton* button,
                         const std::optional<QString>& caption, Form form);

    PelloraLabel* titleLabel() const { return title_; }
    PelloraButton* button() const { return button_; }
    PelloraLabel* captionLabel() const { return caption_; }
    Form form() const { return form_; }
    double leadingInset() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    // The parts' sizes across a header `width` wide, and its height then.
    struct Placed {
        QSizeF caption;
        QSizeF button;
        double titleWidth = 0;
        double titleHeight = 0;
        double height = 0;
    };
    Placed place(double width) const;

    Form form_;
    PelloraLabel* title_;
    PelloraButton* button_;
    PelloraLabel* caption_ = nullptr;
};

} // namespace PelloraUI
