/*
 * Hosts one exchangeable widget as a child of the page's view, whose layout pass stretches it to
 * the full rect.
 */
#include "Pellora/welcome/WelcomePage.h"

#include "platform/ui/View.h"

namespace Pellora {

namespace {

// Keeps its one child the size of the page.
class WelcomePageView : public ui::View {
protected:
    void layoutSubviews() override
    {
        for (QObject* child : children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                widget->setGeometry(rect());
    }
};

} // namespace

void WelcomePage::loadView() { setView(new WelcomePageView); }

void WelcomePage::setContent(QWidget* content)
{
    if (content_ == content)
        return;
    // The old content is only detached, not deleted, so it no longer has a parent to delete it.
    if (content_)
        content_->setParent(nullptr);
    content_ = content;
    if (!content)
        return;
    QWidget* page = view();
    content->setParent(page);
    content->setGeometry(page->rect());
    // setParent() hides a widget, so it has to be shown again.
    content->show();
}

} // namespace Pellora
