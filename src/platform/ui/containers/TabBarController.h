#pragma once
// A tab bar controller: the selected child's view above a bar of tab titles. The bar
// draws its contents scaled about its centre by its sublayer scale; `presentation`
// scale is what is on screen while an animation moves it.

#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/ViewController.h"

namespace ui {

class TabBar : public View {
public:
    explicit TabBar(QWidget* parent = nullptr);

    void setTitles(const QStringList& titles);
    QStringList titles() const { return titles_; }
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    // The index of a tapped title; assigned a handler (`bar->onSelect = ...`) or bound.
    ValueOut<int> onSelect;

    // The scale of the bar's contents, as set, and as currently drawn.
    double sublayerScale() const { return scale_; }
    void setSublayerScale(double scale);
    // Sets the scale and moves the drawn one to it from where it is on screen.
    void setSublayerScale(double scale, const Animation& animation);
    double presentationSublayerScale() const { return presentationScale_.value(); }
    void setPresentationSublayerScale(double scale);

    static constexpr double barHeight = 56;

protected:
    void draw(QPainter& painter) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QStringList titles_;
    int selected_ = 0;
    double scale_ = 1;
    AnimatedValue<double> presentationScale_{1.0, [this] { update(); }};
};

// How the bar shrinks while content scrolls, where the platform does it itself
// (raw values as the platform numbers them). This platform never does.
enum class TabBarMinimizeBehavior { automatic = 0, never = 1, onScrollDown = 2, onScrollUp = 3 };

class TabBarController : public ViewController {
public:
    TabBarController();

    void setViewControllers(const std::vector<ViewController*>& controllers);
    const std::vector<ViewController*>& viewControllers() const { return controllers_; }
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    TabBar* tabBar();

    TabBarMinimizeBehavior tabBarMinimizeBehavior() const { return minimize_; }
    void setTabBarMinimizeBehavior(TabBarMinimizeBehavior behavior) { minimize_ = behavior; }
    // Whether the platform shrinks the bar itself for minimize behaviours: not here.
    static bool platformMinimizesTabBar() { return false; }

protected:
    void loadView() override;

private:
    void showSelected();
    std::vector<ViewController*> controllers_;
    int selected_ = 0;
    QPointer<TabBar> bar_;
    QPointer<View> content_;
    TabBarMinimizeBehavior minimize_ = TabBarMinimizeBehavior::automatic;
};

} // namespace ui
