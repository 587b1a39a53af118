#include "Pellora/welcome/WelcomeDissolve.h"

#include "platform/ui/Animator.h"
#include "platform/ui/View.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace Pellora {

namespace {

// The old look, fading out over the view; it takes no touches.
class WelcomeDissolvingPicture : public ui::View {
public:
    WelcomeDissolvingPicture(QWidget* over, QPixmap picture) : ui::View(over), picture_(std::move(picture))
    {
        setUserInteractionEnabled(false);
        setAccessibilityElementsHidden(true);
        setGeometry(over->rect());
    }

protected:
    void draw(QPainter& painter) override { painter.drawPixmap(rect(), picture_); }

private:
    QPixmap picture_;
};

} // namespace

void welcomeDissolve(QWidget* view, double seconds, const std::function<void()>& change)
{
    if (!view || !ui::areAnimationsEnabled() || seconds <= 0 || view->width() <= 0 || view->height() <= 0) {
        change();
        return;
    }
    // Only what the view itself shows: grab() would fill the rest with the window's
    // background colour, a pale box fading out over whatever lies under the view.
    const double ratio = view->devicePixelRatioF();
    QPixmap old(view->size() * ratio);
    old.setDevicePixelRatio(ratio);
    old.fill(Qt::transparent);
    view->render(&old, QPoint(), QRegion(), QWidget::DrawChildren);
    QPointer<WelcomeDissolvingPicture> picture = new WelcomeDissolvingPicture(view, old);
    picture->show();
    picture->raise();
    change();
    ui::animate(
        picture, "dissolve", ui::Animation{seconds, 0, ui::TimingCurve::easeInOut(), QStringLiteral("dissolve")},
        [picture](double t) {
            if (picture)
                picture->setAlpha(1 - t);
        },
        [picture](bool) {
            if (picture)
                picture->deleteLater();
        });
}

} // namespace Pellora
