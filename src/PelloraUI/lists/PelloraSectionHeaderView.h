#pragma once
// PelloraSectionHeaderView: hosts one section header with 8 points above and below it,
// as a list's section header; a new header replaces the one shown. Main thread.
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include <QPointer>

namespace PelloraUI {

class PelloraSectionHeaderView : public ui::View {
public:
    explicit PelloraSectionHeaderView(QWidget* parent = nullptr);
    static constexpr double verticalInset = 8;
    // Shows `header`, removing the one shown before.
    void setHeader(PelloraSectionHeader* header);
    PelloraSectionHeader* header() const { return header_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    QPointer<PelloraSectionHeader> header_;
};

} // namespace PelloraUI
