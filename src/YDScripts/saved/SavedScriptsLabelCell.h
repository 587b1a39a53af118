#pragma once
// A line of text in the saved scripts list: a set's date above its rows (footnote, in
// the secondary colour) or the failure under the list (footnote, in the problem colour,
// centred, at least 44 points tall).
//
//   auto* header = new SavedScriptsLabelCell(style, SavedScriptsLabelCell::Kind::header);
//   header->setText(ScriptsWords::setDate(set.createdAt));
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "platform/ui/collections/CollectionViewCell.h"
#include "platform/ui/parts/Label.h"

namespace YDScripts {

class SavedScriptsLabelCell : public ui::CollectionViewCell {
public:
    enum class Kind { header, notice };
    static constexpr double inset = 8;
    static constexpr double noticeHeight = 44;

    SavedScriptsLabelCell(const ScriptsStyle& style, Kind kind);

    void setText(const QString& text);
    // The room at the sides of the text: a header's lines up with the list's cards.
    void setSideInset(double inset);
    ui::Label* label() const { return label_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    Kind kind_;
    ui::Label* label_;
    double side_ = inset;
};

} // namespace YDScripts
