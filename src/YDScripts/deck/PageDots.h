#pragma once
// The deck's page dots: one dot per page, the current one in the text colour and the
// others in the skeleton colour. They only show where the deck is; they take no clicks.
//
//   dots->setNumberOfPages(3);
//   dots->setCurrentPage(state.page);
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "platform/ui/View.h"

namespace YDScripts {

class PageDots : public ui::View {
public:
    static constexpr double dotSide = 8;
    static constexpr double dotSpacing = 8;
    static constexpr double verticalInset = 6;

    explicit PageDots(const ScriptsStyle& style);

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;

private:
    ui::Color currentColor_;
    ui::Color otherColor_;
    int pages_ = 0;
    int current_ = 0;
};

} // namespace YDScripts
