// The phone's kept picture of its screen: after a change of what the screen shows (a
// text, a picture, a child shown or hidden), of the phone's size, of light and dark or
// of the pixel ratio it is drawn at, what the window shows is what a phone made afresh
// with that content shows, also when a paint or a queued change comes between the
// refresh and its drawing; a refresh that changes nothing repaints nothing, and
// refreshes within one turn draw the picture once.

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/intro/PelloraPhoneView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QMetaObject>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace PelloraUI;

// A view that shows one picture across its bounds.
struct PictureView : ui::View {
    QImage picture;

protected:
    void draw(QPainter& painter) override { painter.drawImage(QRectF(rect()), picture); }
};

QImage swatch(const QColor& colour)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 20, 20), Qt::white);
    return image;
}

// What the screen shows; every field is something a case changes.
struct PhoneContent {
    QString title = QStringLiteral("12 views");
    QColor picture = QColor(220, 60, 40);
    bool badge = true;
    int width = 213;
    bool dark = false;
};

// A phone in a window of its own, with a title near the top, a picture in the middle
// and a badge near the bottom of its screen.
struct Phone {
    Phone(const ComponentTheme& theme, const PhoneContent& content)
        : phone(std::make_unique<PelloraPhoneView>(theme, PelloraPhoneView::StatusBar::dark))
    {
        ui::View* screen = phone->screen();
        screen->setBackgroundColor(QColor(250, 250, 252));
        title = new PelloraLabel(theme, PelloraType::Style::title, &YDDesignSystem::ColorTokens::textPrimary);
        title->setParent(screen);
        ui::setFrame(title, QRectF(24, 90, 354, 60));
        picture = new PictureView;
        picture->setParent(screen);
        ui::setFrame(picture, QRectF(60, 300, 280, 280));
        badge = new ui::View(screen);
        badge->setBackgroundColor(QColor(40, 90, 220));
        badge->setCornerRadius(18);
        ui::setFrame(badge, QRectF(120, 760, 160, 40));
        apply(content);
        ui::test::showWindow(phone.get(), QSize(content.width, phone->heightForWidth(content.width)));
        ui::test::drainEvents(3);
    }
    void apply(const PhoneContent& content)
    {
        title->setText(content.title);
        picture->picture = swatch(content.picture);
        picture->update();
        badge->setVisible(content.badge);
        if (phone->isVisible() && phone->width() != content.width)
            phone->resize(content.width, phone->heightForWidth(content.width));
    }
    // What the window system was last given to show.
    QImage shown() const
    {
        QWindow* window = phone->windowHandle();
        return window->screen()->grabWindow(phone->winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QImage twice() const
    {
        QImage image(phone->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        phone->render(&image);
        return image;
    }

    std::unique_ptr<PelloraPhoneView> phone;
    PelloraLabel* title = nullptr;
    PictureView* picture = nullptr;
    ui::View* badge = nullptr;
};

struct PhonePictureTest : ::testing::Test {
    ~PhonePictureTest() override
    {
        ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = false; });
        ui::test::drainAndDelete();
    }
    static void look(bool dark)
    {
        ui::updateSystemSettings([dark](ui::SystemSettings& s) { s.darkAppearance = dark; });
        ui::test::drainEvents(3);
    }
    // Follows light and dark as ui::updateSystemSettings sets them.
    ComponentTheme theme{PelloraPalette::provider(YDDesignSystem::AppTheme::system)};
};

TEST_F(PhonePictureTest, AfterAChangeTheWindowShowsWhatAFreshPhoneShows)
{
    struct Case {
        const char* name;
        PhoneContent after;
    };
    const PhoneContent before;
    auto with = [&](const std::function<void(PhoneContent&)>& change) {
        PhoneContent c = before;
        change(c);
        return c;
    };
    const std::vector<Case> cases{
        {"a new text", with([](PhoneContent& c) { c.title = QStringLiteral("3,100 views"); })},
        {"a new picture", with([](PhoneContent& c) { c.picture = QColor(30, 160, 90); })},
        {"a child hidden", with([](PhoneContent& c) { c.badge = false; })},
        {"a text and a child far apart", with([](PhoneContent& c) {
             c.title = QStringLiteral("Posted");
             c.badge = false;
         })},
        {"a new size", with([](PhoneContent& c) { c.width = 300; })},
        {"dark", with([](PhoneContent& c) { c.dark = true; })},
    };
    for (const Case& c : cases) {
        look(before.dark);
        Phone changed(theme, before);
        const QImage first = changed.shown();
        ASSERT_FALSE(ui::test::isBlank(first)) << c.name;
        look(c.after.dark);
        changed.apply(c.after);
        changed.phone->refresh();
        ui::test::drainEvents(3);
        const QImage after = changed.shown();
        EXPECT_NE(after, first) << c.name << ": the change shows";

        Phone fresh(theme, c.after);
        EXPECT_EQ(after, fresh.shown()) << c.name;
        EXPECT_EQ(changed.phone->grab().toImage(), fresh.phone->grab().toImage()) << c.name;
    }
}

TEST_F(PhonePictureTest, AChildShownAgainAndAnotherPixelRatioDrawAfresh)
{
    PhoneContent hidden;
    hidden.badge = false;
    Phone changed(theme, hidden);
    // Drawn at twice the pixels (a picture for a sharper screen), then shown again in
    // the window: each drawing is made for its own pixels.
    const QImage hiddenTwice = changed.twice();
    PhoneContent shown;
    changed.apply(shown);
    changed.phone->refresh();
    ui::test::drainEvents(3);
    Phone fresh(theme, shown);
    EXPECT_EQ(changed.shown(), fresh.shown());
    const QImage twice = changed.twice();
    EXPECT_NE(twice, hiddenTwice);
    EXPECT_EQ(twice, fresh.twice());
    ui::test::drainEvents(3);
    EXPECT_EQ(changed.phone->grab().toImage(), fresh.phone->grab().toImage());
    changed.phone->refresh();
    ui::test::drainEvents(3);
    EXPECT_EQ(changed.shown(), fresh.shown()) << "back at the window's own pixels";
}

TEST_F(PhonePictureTest, APaintBeforeTheRefreshIsDrawnStillShowsEveryChange)
{
    // Something over the phone repaints a corner of it after a change at the bottom and
    // before the refresh's own turn: the rest of the change still reaches the window.
    Phone changed(theme, PhoneContent{});
    PhoneContent after;
    after.badge = false;
    after.title = QStringLiteral("Posted");
    changed.apply(after);
    changed.phone->refresh();
    changed.phone->repaint(QRect(0, 0, 30, 30));
    ui::test::drainEvents(3);
    Phone fresh(theme, after);
    EXPECT_EQ(changed.shown(), fresh.shown());
}

TEST_F(PhonePictureTest, AChangeDeliveredLaterInTheSameTurnIsInTheDrawing)
{
    // A model's new state reaches the screen's views on the main queue after the owner
    // refreshed: the drawing of that turn shows it.
    Phone changed(theme, PhoneContent{});
    PhoneContent after;
    after.title = QStringLiteral("Next (2)");
    after.badge = false;
    changed.phone->refresh();
    QMetaObject::invokeMethod(
        changed.phone.get(), [&changed, after] { changed.apply(after); }, Qt::QueuedConnection);
    ui::test::drainEvents(3);
    Phone fresh(theme, after);
    EXPECT_EQ(changed.shown(), fresh.shown());
}

TEST_F(PhonePictureTest, OnlyWhatChangedIsRepaintedAndOnceATurn)
{
    Phone phone(theme, PhoneContent{});
    const int drawings = phone.phone->pictureDrawings();
    // A refresh with nothing changed draws the picture but repaints nothing.
    phone.phone->refresh();
    ui::test::drainEvents(3);
    EXPECT_EQ(phone.phone->pictureDrawings(), drawings + 1);
    EXPECT_TRUE(phone.phone->lastChange().isEmpty());
    // Three refreshes in one turn draw once; a new title repaints only near the title.
    PhoneContent retitled;
    retitled.title = QStringLiteral("48,200 views");
    phone.apply(retitled);
    for (int i = 0; i < 3; ++i)
        phone.phone->refresh();
    ui::test::drainEvents(3);
    EXPECT_EQ(phone.phone->pictureDrawings(), drawings + 2);
    const QRect repainted = phone.phone->lastChange().boundingRect();
    ASSERT_FALSE(repainted.isEmpty());
    const double a = phone.phone->scale();
    const QRectF host = phone.phone->screenHostFrame();
    EXPECT_GE(repainted.top(), int(host.top() + 90 * a) - 2);
    EXPECT_LE(repainted.bottom(), int(std::ceil(host.top() + 150 * a)) + 2);
}

} // namespace
