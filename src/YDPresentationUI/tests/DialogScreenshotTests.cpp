// Renders each dialog in light and dark so a broken paint shows up: not blank, and
// the expected colours at a few points. With TOVO_SCREENSHOT_DIR set, saves them.
#include "DialogFixture.h"
#include "YDPresentationUI/ModalViewController.h"
#include "YDPresentationUI/pages/PageView.h"
#include "YDPresentationUI/pages/YDActionSheet.h"
#include "YDPresentationUI/pages/YDSystemDialogs.h"

#include <QPainter>

namespace {

using namespace YDPresentationUI;
using namespace ui::test;
using Role = YDAlert::Role;

// The bool parameter is the appearance: true runs a test in dark, false in light.
class DialogScreenshots : public test::Stage, public ::testing::WithParamInterface<bool> {
protected:
    bool dark() const { return GetParam(); }
    QString name(const char* what) const { return QString(what) + (dark() ? "-dark" : "-light"); }
    QColor surface() const { return dark() ? test::darkSurface : test::lightSurface; }
    // The appearance and the page content are set before Stage::SetUp shows the window, so the
    // first paint already has them. Each test sets darkAppearance itself and so does not depend on
    // which one ran before it.
    void SetUp() override
    {
        ui::updateSystemSettings([this](ui::SystemSettings& s) { s.darkAppearance = dark(); });
        if (auto* view = dynamic_cast<ui::View*>(root->view()))
            view->setBackgroundColor(ui::lightDark(QColor(242, 242, 247), QColor(0, 0, 0)));
        auto* content = new ui::Label("Library", root->view());
        content->setFont(ui::systemFont(28, QFont::Bold));
        content->setGeometry(24, 24, 300, 40);
        test::Stage::SetUp();
    }
    // Events are drained first so that pending layout and painting finish before the picture is
    // taken. The image is saved before the blank check, which leaves a blank one on disk to look
    // at, and the EXPECT lets the caller go on to its own pixel checks.
    QImage shoot(QWidget* widget, const char* what)
    {
        drainEvents();
        const QImage image = render(widget);
        saveScreenshot(image, name(what));
        EXPECT_FALSE(isBlank(image));
        return image;
    }
};

TEST_P(DialogScreenshots, ThemedAlertWithAField)
{
    YDAlert alert{"Rename video", "Give this video a name you will find again.",
                  YDAlert::Field{QString("Morning routine"), "Name", ui::TextAutocapitalization::words, true},
                  {YDAlert::Action{"Cancel", Role::cancel, "rename.cancel", YDAlert::Action::Run{}},
                   YDAlert::Action{"Save", Role::primary, "rename.save", YDAlert::Action::Submit{}}},
                  "library.rename"};
    root->present(style.controller(alert), true);
    const QImage image = shoot(&window, "alert");
    // Used below as window coordinates, which holds as long as the view's parent starts at the
    // window's origin.
    const QRectF card = ui::frame(root->presentedViewController()->view());
    // The card's surface just inside its edge; the dimmed page outside it.
    EXPECT_TRUE(isNear(pixelAt(image, card.topLeft() + QPointF(card.width() / 2, 6)), surface(), 4));
    // (5, 5) is clear of the "Library" label, which starts at (24, 24). In light the bare page is
    // (242, 242, 247), a lightness of 244, so staying under 110 takes a black dim of about 55% or
    // more. In dark the page is black to begin with, and the bound just says that it stays so.
    const QColor dimmed = pixelAt(image, QPointF(5, 5));
    EXPECT_LT(dimmed.lightness(), dark() ? 10 : 110);
    // The primary button's fill.
    auto* save = root->presentedViewController()->view()->findChild<QWidget*>("rename.save");
    // Stops the test here on a missing button, since the next line dereferences the pointer.
    ASSERT_TRUE(save);
    // Near the left edge at half height, to hit the fill and miss the centred title.
    const QPointF inSave = save->mapTo(&window, QPointF(8, save->height() / 2.0));
    EXPECT_TRUE(isNear(pixelAt(image, inSave), test::accent, 8));
}

TEST_P(DialogScreenshots, ActionSheetAsASheet)
{
    // The sheet form needs a window that is not regular-width; the fixture's 800 points would give
    // a popover. The resize has to be processed before present() chooses the form.
    window.resize(390, 720);
    drainEvents();
    auto* source = new ui::View(root->view());
    source->setGeometry(20, 100, 40, 40);
    // Smaller than the 24-point icon column and not scaled, so at one pixel per point it sits with
    // 3 points free on either side. It is drawn as a template, so the black here gives the shape
    // and the row's tint gives the colour.
    QImage icon(18, 18, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(2, 2, 14, 14));
    }
    // The destructive row comes after ordinary ones, which is what produces a hairline;
    // hairlines().front() below needs at least one.
    YDActionSheet sheet{QString("Overlay"), QString("Added 2 days ago"),
                        {YDActionSheet::Action{"Rename", icon, false, "overlay.rename", {}},
                         YDActionSheet::Action{"Retry upload", icon, false, "overlay.retry", {}},
                         YDActionSheet::Action{"Delete", icon, true, "overlay.delete", {}}},
                        "overlays.actions"};
    auto* controller = YDActionSheetPresenter::present(sheet, root, source, style);
    ASSERT_TRUE(controller);
    const QImage image = shoot(&window, "actionsheet");
    const QRectF frame = ui::frame(controller->view());
    // Four points in from the left and bottom edges lies within the 12-point side and bottom
    // insets, so no row covers the spot.
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(frame.left() + 4, frame.bottom() - 4)), surface(), 4));
    // The hairline above the destructive row, in the border colour.
    QWidget* hairline = controller->hairlines().front();
    // Half a point down keeps the sample inside a line just one point thick.
    const QPointF onHairline = hairline->mapTo(&window, QPointF(hairline->width() / 2.0, 0.5));
    EXPECT_TRUE(isNear(pixelAt(image, onHairline), dark() ? QColor(60, 60, 66) : QColor(210, 210, 216), 10));
}

TEST_P(DialogScreenshots, ActionSheetAsAPopover)
{
    auto* source = new ui::View(root->view());
    source->setGeometry(300, 120, 80, 32);
    source->setBackgroundColor(QColor(40, 90, 255));
    YDActionSheet sheet{std::nullopt, std::nullopt,
                        {YDActionSheet::Action{"Create overlay", std::nullopt, false, "add.create", {}},
                         YDActionSheet::Action{"Add from Photos", std::nullopt, false, "add.photos", {}}},
                        "overlays.add"};
    auto* controller = YDActionSheetPresenter::present(sheet, root, source, style);
    // Renders the window the popover's view is in rather than the fixture's, so the point below is
    // relative to that window. At (4, 4) it falls within the 12-point top and side insets, clear
    // of the rows.
    const QImage image = shoot(controller->view()->window(), "popover");
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(4, 4)), surface(), 4));
}

TEST_P(DialogScreenshots, SystemAlert)
{
    YDAlert alert{"Stop upload?", "The part already sent is discarded.", std::nullopt,
                  {YDAlert::Action{"Stop", Role::destructive, "upload.stop", YDAlert::Action::Run{}},
                   YDAlert::Action{"Keep uploading", Role::cancel, "upload.keep", YDAlert::Action::Run{}}},
                  "uploads.stop"};
    // This alert does not go through the fixture's style, so the colours expected below are the
    // platform alert's own: in light (242, 242, 247), not the palette's white surface.
    root->present(YDSystemDialogs().controller(alert), true);
    const QImage image = shoot(&window, "systemalert");
    const QRectF card = ui::frame(root->presentedViewController()->view());
    // Six points in from the left edge at half height: for a card 270 wide, the centre minus 135 -
    // 6 = 129.
    EXPECT_TRUE(isNear(pixelAt(image, card.center() - QPointF(card.width() / 2 - 6, 0)),
                       dark() ? QColor(28, 28, 30) : QColor(242, 242, 247), 4));
}

TEST_P(DialogScreenshots, HostingCard)
{
    auto* card = new ModalHostingController(
        {}, ui::Color::rgba(0, 0, 0, 0.4), true, 0.25, 24, ui::lightDark(Qt::white, QColor(44, 44, 46)), [] {
            auto* stack = new ui::StackView();
            stack->setLayoutMargins(ui::EdgeInsets{24, 24, 24, 24});
            stack->setSpacing(8);
            auto* title = new ui::Label("Upload finished");
            title->setFont(ui::systemFont(20, QFont::Bold));
            auto* body = new ui::Label("Your take is in the library and ready for an auto edit.");
            body->setNumberOfLines(0);
            stack->addArrangedSubview(title);
            stack->addArrangedSubview(body);
            return stack;
        });
    root->present(card, true);
    const QImage image = shoot(&window, "hostingcard");
    const QRectF frame = ui::frame(card->view());
    // Four points below the top edge is inside the content's 24-point margin, above the title.
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(frame.center().x(), frame.top() + 4)),
                       dark() ? QColor(44, 44, 46) : QColor(Qt::white), 4));
    // The overlay elevation darkens the backdrop just under the card.
    const QColor under = pixelAt(image, QPointF(frame.center().x(), frame.bottom() + 8));
    // Sixty points below the card, but no lower than 590 so that it stays inside the 600-point
    // window: a card ending at 340 gives 400, one ending at 560 gives 590. Equal lightness passes,
    // because in dark the page is already black and a shadow cannot darken it.
    const QColor far = pixelAt(image, QPointF(frame.center().x(), std::min(frame.bottom() + 60, 590.0)));
    EXPECT_LE(under.lightness(), far.lightness());
}

TEST_P(DialogScreenshots, PageViewWithTabs)
{
    auto* header = new ui::StackView();
    header->setLayoutMargins(ui::EdgeInsets{24, 16, 8, 16});
    auto* title = new ui::Label("Morning routine");
    title->setFont(ui::systemFont(28, QFont::Bold));
    auto* subtitle = new ui::Label("12 clips, 3 edits");
    subtitle->setTextColor(ui::SystemColor::secondaryLabel());
    header->addArrangedSubview(title);
    header->addArrangedSubview(subtitle);
    std::vector<PageView::Page> pages;
    for (const char* title : {"Clips", "Edits", "Scripts"}) {
        auto* content = new ui::StackView();
        content->setSpacing(8);
        for (int i = 0; i < 8; ++i) {
            auto* row = new ui::Label(QString("%1 item %2").arg(title).arg(i + 1));
            row->setBackgroundColor(ui::lightDark(Qt::white, QColor(28, 28, 30)));
            content->addArrangedSubview(row);
        }
        pages.emplace_back(title, QString("video.%1").arg(QString(title).toLower()), content);
    }
    // Dereferencing the result of from() needs at least one page; the loop above makes three.
    auto* view = new PageView(header, *YDFoundation::NonEmptyArray<PageView::Page>::from(pages),
                              ui::EdgeInsets{8, 16, 8, 16}, ui::lightDark(QColor(242, 242, 247), Qt::black),
                              test::accent, {});
    view->setBackgroundColor(ui::lightDark(QColor(242, 242, 247), Qt::black));
    view->setParent(root->view());
    view->setGeometry(0, 0, 800, 600);
    // QWidget::setParent hides the widget, and the window is already on screen, so the view must
    // be shown explicitly.
    view->show();
    const QImage image = shoot(&window, "pageview");
    auto* strip = dynamic_cast<UnderlineTabStrip*>(view->tabStrip());
    // The point is 20 along and 1 down within the indicator, so it needs an indicator wider than
    // 20 points and thicker than 1.
    const QPointF underline = strip->indicator()->mapTo(&window, QPointF(20, 1));
    EXPECT_TRUE(isNear(pixelAt(image, underline), test::accent, 8));
}

// Bool() yields false and true; the names put "light" or "dark" in the test's name instead of an
// index.
INSTANTIATE_TEST_SUITE_P(LightAndDark, DialogScreenshots, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

} // namespace
