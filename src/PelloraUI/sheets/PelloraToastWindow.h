#pragma once
// PelloraToastWindow: the toaster's own layer over an app window. It lies over the whole
// window, above its content (one level up), draws nothing of its own, never takes
// keyboard focus, and lets every touch that does not land on a toast fall through to the
// app window. Its root controller's view holds the toasts. It also answers the floor
// window-level toasts must stay above: the highest top edge of a visible
// PelloraToastFloor view that is in front at its centre. Main thread only.

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <optional>

namespace PelloraUI {

// Adopted by view controllers whose screen has a view window-level toasts stay above.
class PelloraToastFloor {
public:
    virtual ~PelloraToastFloor() = default;
    virtual QWidget* toastFloor() const = 0;
};

class PelloraToastRootController : public ui::ViewController {
public:
    explicit PelloraToastRootController(QWidget* appWindow);
    QWidget* appWindow() const { return appWindow_; }
    // The app window's front controller: its root, then each presented controller that
    // is not being dismissed. It decides the window's appearance questions.
    ui::ViewController* childViewControllerForAppearance() const;

protected:
    void loadView() override;

private:
    QPointer<QWidget> appWindow_;
};

class PelloraToastWindow : public ui::View {
public:
    // Lays the toast window over `appWindow`, hidden; it copies the window's light or
    // dark override once.
    explicit PelloraToastWindow(QWidget* appWindow);

    QWidget* appWindow() const { return appWindow_; }
    PelloraToastRootController* rootViewController() const { return root_; }
    void setRootViewController(PelloraToastRootController* controller);
    bool canBecomeKeyWindow() const { return false; }
    // The floor as a y in window coordinates, or none.
    std::optional<double> floor() const;
    // The keyboard's top edge in window coordinates while an on-screen keyboard is up.
    std::optional<double> keyboardTop() const { return keyboardTop_; }

    QWidget* hitTest(const QPointF& point) override;

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> appWindow_;
    QPointer<PelloraToastRootController> root_;
    std::optional<double> keyboardTop_;
};

} // namespace PelloraUI
