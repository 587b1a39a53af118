#include "platform/ui/TabOrder.h"

#include <QWidget>

namespace ui {

namespace {

bool isStop(const QWidget* widget) { return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy(); }

} // namespace

void orderTabChain(const std::vector<QWidget*>& parts)
{
    std::vector<QWidget*> chain;
    for (QWidget* part : parts) {
        if (!part)
            continue;
        if (isStop(part))
            chain.push_back(part);
        // In the chain's present order, which Qt keeps as the views were made.
        for (QWidget* each = part->nextInFocusChain(); each && each != part; each = each->nextInFocusChain()) {
            if (part->isAncestorOf(each) && isStop(each))
                chain.push_back(each);
        }
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

} // namespace ui
