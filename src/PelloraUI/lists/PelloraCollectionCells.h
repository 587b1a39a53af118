#pragma once
// Four thin collection view cells that let a list screen put a kit view in its
// collection view as an ordinary item: a chip bar or any view the screen owns
// (hosted: it moves into whichever cell shows it last), and a footnote or a state view
// that the cell makes at its first configuration and reuses. They draw nothing of
// their own. Main thread.
//
//     cell.host(screen->chipBar());                       // PelloraChipBarCell
//     cell.configure(tr("Older items are archived."), Qt::AlignHCenter, theme); // PelloraFootnoteCell

#include "PelloraUI/controls/PelloraChipBar.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "platform/ui/collections/CollectionViewCell.h"

namespace PelloraUI {

class PelloraChipBarCell : public ui::CollectionViewCell {
public:
    static constexpr double minimumHeight = 32;
    static constexpr double sideInset = 16;
    using CollectionViewCell::CollectionViewCell;
    void host(PelloraChipBar* chipBar);
    PelloraChipBar* chipBar() const;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
};

class PelloraViewCell : public ui::CollectionViewCell {
public:
    static constexpr double sideInset = 16;
    using CollectionViewCell::CollectionViewCell;
    void host(QWidget* view);
    QWidget* hosted() const;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
};

class PelloraFootnoteCell : public ui::CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;
    void configure(const QString& text, Qt::Alignment alignment, const ComponentTheme& theme);
    PelloraFootnote* footnote() const { return footnote_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    PelloraFootnote* footnote_ = nullptr;
};

class PelloraStateCell : public ui::CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;
    // The state view starts this far below the cell's top (the spacing scale's double).
    static double topInset();
    void configure(const PelloraStateView::State& state, const ComponentTheme& theme);
    PelloraStateView* state() const { return state_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    PelloraStateView* state_ = nullptr;
};

} // namespace PelloraUI
