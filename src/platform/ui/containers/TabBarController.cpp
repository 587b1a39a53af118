/*
 * Shows one child controller's view at a time above a drawn row of titles. A tap on a title goes
 * out through onSelect, which loadView() ties to setSelectedIndex(); that stores the index, and
 * showSelected() then frames the bar and the content, marks the title and swaps the views. A
 * resize of the root view runs showSelected() too, so it serves as both layout and selection.
 */
#include "platform/ui/containers/TabBarController.h"

#include "platform/ui/Fonts.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

TabBar::TabBar(QWidget* parent) : View(parent)
{
    setObjectName(QStringLiteral("ui.tabBar"));
    setBackgroundColor(SystemColor::secondarySystemBackground());
    setAccessibilityTraits(AccessibilityTrait::tabBar);
}

void TabBar::setTitles(const QStringList& titles)
{
    titles_ = titles;
    update();
}

void TabBar::setSelectedIndex(int index)
{
    selected_ = index;
    update();
}

void TabBar::setSublayerScale(double scale)
{
    scale_ = scale;
    setPresentationSublayerScale(scale);
}

// scale_ takes the target at once while the drawn scale catches up, so during the animation
// sublayerScale() and presentationSublayerScale() differ.
void TabBar::setSublayerScale(double scale, const Animation& animation)
{
    scale_ = scale;
    presentationScale_.animateTo(scale, animation);
}

void TabBar::setPresentationSublayerScale(double scale) { presentationScale_.set(scale); }

void TabBar::draw(QPainter& painter)
{
    if (titles_.isEmpty())
        return;
    const TraitCollection traits = traitCollection();
    // Moving the origin to the centre and back keeps the centre in place; a scale about the origin
    // would pull the titles towards the top left corner.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(presentationScale_.value(), presentationScale_.value());
    painter.translate(-width() / 2.0, -height() / 2.0);
    painter.setFont(systemFont(13, QFont::DemiBold));
    const double each = double(width()) / titles_.size();
    for (int i = 0; i < titles_.size(); ++i) {
        painter.setPen((i == selected_ ? SystemColor::systemBlue() : SystemColor::secondaryLabel()).qColor(traits));
        painter.drawText(QRectF(each * i, 0, each, height()), Qt::AlignCenter, titles_[i]);
    }
}

void TabBar::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TabBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (titles_.isEmpty() || !rect().contains(event->position().toPoint()))
        return;
    // With 3 titles across 300 points each slot is 100 wide, so a release at x 250 gives index 2.
    // The bar only reports it: selected_ changes when setSelectedIndex() is called.
    const int index = std::clamp(int(event->position().x() / (double(width()) / titles_.size())), 0, int(titles_.size()) - 1);
    onSelect.send(index);
}

TabBarController::TabBarController() = default;

TabBar* TabBarController::tabBar()
{
    view();
    return bar_;
}

void TabBarController::loadView()
{
    auto* root = new View();
    content_ = new View(root);
    bar_ = new TabBar(root);
    bar_->onSelect = [this](int index) { setSelectedIndex(index); };
    setView(root);
    struct Layout : QObject {
        TabBarController* owner;
        explicit Layout(TabBarController* controller) : owner(controller) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Resize)
                owner->showSelected();
            return false;
        }
    };
    root->installEventFilter(new Layout(this));
    showSelected();
}

void TabBarController::setViewControllers(const std::vector<ViewController*>& controllers)
{
    controllers_ = controllers;
    QStringList titles;
    for (ViewController* controller : controllers_) {
        addChildViewController(controller);
        titles << controller->navigationItem().title;
    }
    // bar_ is made in loadView(), so the view has to be loaded before the titles can go to it.
    view();
    bar_->setTitles(titles);
    showSelected();
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= int(controllers_.size()))
        return;
    selected_ = index;
    showSelected();
}

void TabBarController::showSelected()
{
    // Before the view is loaded there is nothing to frame; the index stays in selected_ and
    // loadView() shows it.
    if (!content_ || !bar_)
        return;
    QWidget* root = view();
    setFrame(bar_, QRectF(0, root->height() - TabBar::barHeight, root->width(), TabBar::barHeight));
    setFrame(content_, QRectF(0, 0, root->width(), std::max(0.0, root->height() - TabBar::barHeight)));
    bar_->setSelectedIndex(selected_);
    for (int i = 0; i < int(controllers_.size()); ++i) {
        QWidget* view = controllers_[std::size_t(i)]->view();
        if (i == selected_) {
            addSubview(content_, view);
            view->setGeometry(content_->rect());
        } else {
            view->hide();
        }
    }
}

} // namespace ui
