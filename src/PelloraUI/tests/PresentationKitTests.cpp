#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/intro/PelloraFingertipView.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDPresentationUI/ModalViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;
using YDPresentationUI::YDAlert;
using YDPresentationUI::YDDialogText;

struct StageFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(AppTheme::light);
    ComponentTheme theme{provider};
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    StageFixture()
    {
        window.setRootViewController(root);
        ui::test::showWindow(&window, QSize(600, 800));
    }
    ~StageFixture() override
    {
        ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = false; });
    }
};

TEST_F(StageFixture, ACardRisesOverADimToTheTopAndFallsAway)
{
    PelloraCardPresentation card(24);
    auto* controller = new ui::ViewController();
    card.prepare(controller);
    EXPECT_EQ(controller->modalPresentationStyle(), ui::ModalPresentationStyle::custom);
    root->present(controller, true);
    auto* presentation = dynamic_cast<CardPresentationController*>(controller->presentationController());
    ASSERT_TRUE(presentation);
    EXPECT_EQ(ui::frame(controller->view()), QRectF(0, 0, 600, 800)) << "below the top safe area (none here), full width";
    EXPECT_EQ(presentation->dim()->alpha(), 1);
    EXPECT_EQ(presentation->dim()->backgroundColor().qColor().alphaF(), 0.4f);
    auto* view = dynamic_cast<ui::View*>(controller->view());
    EXPECT_EQ(view->cornerRadius(), 24);
    EXPECT_TRUE(view->accessibilityViewIsModal());
    const auto rise = ui::test::recordingAnimator().withLabel(QStringLiteral("card.rise"));
    ASSERT_EQ(rise.size(), 1u);
    EXPECT_EQ(rise[0].duration, 0.45);
    EXPECT_EQ(rise[0].curve.dampingRatio(), 0.9);

    window.resize(500, 700);
    ui::test::drainEvents();
    EXPECT_EQ(ui::frame(controller->view()), QRectF(0, 0, 500, 700)) << "re-laid out to the new bounds";

    root->dismiss(true);
    const auto fall = ui::test::recordingAnimator().withLabel(QStringLiteral("card.fall"));
    ASSERT_EQ(fall.size(), 1u);
    EXPECT_EQ(fall[0].duration, 0.3);
    EXPECT_EQ(fall[0].curve.dampingRatio(), 1.0);
    ui::test::drainAndDelete();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(StageFixture, UnderReduceMotionTheCardFadesInPlace)
{
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = true; });
    PelloraCardPresentation card(24);
    auto* controller = new ui::ViewController();
    card.prepare(controller);
    root->present(controller, true);
    const auto fades = ui::test::recordingAnimator().withLabel(QStringLiteral("card.fade"));
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].duration, 0.2);
    EXPECT_TRUE(ui::test::recordingAnimator().withLabel(QStringLiteral("card.rise")).empty());
    EXPECT_EQ(ui::frame(controller->view()).top(), 0);
}

TEST_F(StageFixture, TheDialogStyleUsesTheKitsLook)
{
    const PelloraDialogStyle style(theme);
    EXPECT_EQ(style.alertCornerRadius(), 14);
    struct Case {
        YDDialogText kind;
        PelloraType::Style style;
        ColorKey color;
    };
    for (const Case& c : {Case{YDDialogText::alertTitle, PelloraType::Style::headline, &ColorTokens::textPrimary},
                          Case{YDDialogText::alertMessage, PelloraType::Style::body, &ColorTokens::textSecondary},
                          Case{YDDialogText::sheetTitle, PelloraType::Style::name, &ColorTokens::textPrimary},
                          Case{YDDialogText::sheetSubtitle, PelloraType::Style::footnote, &ColorTokens::textSecondary},
                          Case{YDDialogText::sheetAction, PelloraType::Style::body, &ColorTokens::textPrimary},
                          Case{YDDialogText::sheetDestructiveAction, PelloraType::Style::body, &ColorTokens::destructive}}) {
        std::unique_ptr<QWidget> made(style.makeLabel(QStringLiteral("Text"), c.kind));
        auto* label = dynamic_cast<PelloraLabel*>(made.get());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->style(), c.style) << int(c.kind);
        EXPECT_EQ(label->color(), c.color) << int(c.kind);
        EXPECT_EQ(label->text(), QStringLiteral("Text"));
    }
    struct RoleCase {
        YDAlert::Role role;
        PelloraButton::Treatment treatment;
    };
    for (const RoleCase& c : {RoleCase{YDAlert::Role::primary, PelloraButton::Treatment::primary},
                              RoleCase{YDAlert::Role::secondary, PelloraButton::Treatment::secondary},
                              RoleCase{YDAlert::Role::destructive, PelloraButton::Treatment::destructive},
                              RoleCase{YDAlert::Role::cancel, PelloraButton::Treatment::secondary}}) {
        std::unique_ptr<ui::Control> made(style.makeButton(QStringLiteral("Go"), c.role, QStringLiteral("dialog.go")));
        auto* button = dynamic_cast<PelloraButton*>(made.get());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->treatment(), c.treatment);
        EXPECT_EQ(button->accessibilityIdentifier(), QStringLiteral("dialog.go"));
    }
    const auto field = style.makeTextField(QStringLiteral("Name"));
    auto* kitField = dynamic_cast<PelloraTextField*>(field.view);
    ASSERT_TRUE(kitField);
    EXPECT_EQ(kitField->field(), field.field);
    delete field.view;

    // A shared alert takes the kit's card colour.
    YDAlert alert{QStringLiteral("Delete this clip?"), QStringLiteral("It goes to the trash."), std::nullopt,
                  {YDAlert::Action{QStringLiteral("Delete"), YDAlert::Role::destructive, QStringLiteral("alert.delete"),
                                   YDAlert::Action::Run{}},
                   YDAlert::Action{QStringLiteral("Cancel"), YDAlert::Role::cancel, QStringLiteral("alert.cancel"),
                                   YDAlert::Action::Run{}}},
                  QStringLiteral("alert.deleteClip")};
    auto* controller = dynamic_cast<YDPresentationUI::ModalViewController*>(style.controller(alert));
    ASSERT_TRUE(controller);
    root->present(controller, false);
    auto* alertView = dynamic_cast<ui::View*>(controller->contentView());
    ASSERT_TRUE(alertView);
    const auto traits = ui::traitCollection(alertView);
    EXPECT_EQ(alertView->backgroundColor().qColor(traits), PelloraColors::dialog(theme.state().colors).qColor(traits));
    const QImage image = ui::test::render(&window);
    ui::test::saveScreenshot(image, QStringLiteral("dialog-light"));
}

TEST_F(StageFixture, SheetsTakeTheirDetentsAndFittedSheetsTheirHeight)
{
    auto* large = new ui::ViewController();
    PelloraSheet::configure(large, {ui::SheetPresentationController::Detent::medium(),
                                    ui::SheetPresentationController::Detent::large()});
    EXPECT_EQ(large->modalPresentationStyle(), ui::ModalPresentationStyle::pageSheet);
    ASSERT_EQ(large->sheetPresentationController()->detents().size(), 2u);
    EXPECT_EQ(large->sheetPresentationController()->detents()[0].identifier,
              ui::SheetPresentationController::Detent::medium().identifier);
    EXPECT_TRUE(large->sheetPresentationController()->prefersGrabberVisible());
    delete large;

    PelloraFittedSheetView empty({}, nullptr, {}, 12);
    EXPECT_EQ(empty.fittingHeight(390), 44);

    // A view of a fixed height at any width.
    struct Block : ui::View {
        double tall = 0;
        QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), tall); }
    };
    auto block = [](double height) {
        auto* view = new Block();
        view->tall = height;
        return view;
    };
    ui::View* title = block(30);
    auto* fitted = new PelloraFittedSheetView({block(100), title, block(60)}, title, {block(50), block(50)}, 12);
    // 20 + (100 + 16 + 30 + 8 + 60) + 16 + (50 + 12 + 50) + 8
    EXPECT_EQ(fitted->fittingHeight(390), 370);
    auto* sheet = new ui::ViewController();
    EXPECT_EQ(PelloraSheet::fittedHeight(sheet, fitted, root, 1000), 370) << "the presenter's width before the sheet has one";
    EXPECT_EQ(PelloraSheet::fittedHeight(sheet, fitted, root, 300), 300) << "never above the maximum";
    EXPECT_EQ(PelloraSheet::fittedHeight(sheet, nullptr, root, 640), 640);
    PelloraSheet::configureFitted(sheet, fitted, root);
    ASSERT_EQ(sheet->sheetPresentationController()->detents().size(), 1u);
    EXPECT_EQ(sheet->sheetPresentationController()->detents()[0].resolver({640, {}}), 370);
    delete fitted;
    delete sheet;
}

// A fitted sheet (story, title, text and two actions) over a screen, in light and dark.
TEST(PelloraSheetScreenshotTest, AFittedSheet)
{
    for (auto [name, appTheme] : {std::pair{"light", AppTheme::light}, std::pair{"dark", AppTheme::dark}}) {
        const ComponentTheme themed{PelloraPalette::provider(appTheme)};
        ui::Window window;
        auto* root = new ui::ViewController();
        window.setRootViewController(root);
        ui::setOverrideUserInterfaceStyle(&window, appTheme == AppTheme::dark ? ui::UserInterfaceStyle::dark : ui::UserInterfaceStyle::light);
        static_cast<ui::View*>(root->view())->setBackgroundColor(themed.state().colors.background);
        ui::test::showWindow(&window, QSize(390, 700));
        auto label = [&](PelloraType::Style style, ColorKey color, const QString& text) {
            auto* made = new PelloraLabel(themed, style, color);
            made->setNumberOfLines(0);
            made->setText(text);
            return made;
        };
        auto* title = label(PelloraType::Style::title, &ColorTokens::textPrimary, QStringLiteral("Turn on notifications?"));
        auto* text = label(PelloraType::Style::body, &ColorTokens::textSecondary,
                           QStringLiteral("We tell you when a new cut of your video is ready, and nothing else."));
        auto* allow = new PelloraButton(themed, QStringLiteral("Allow"), std::nullopt, PelloraButton::Treatment::primary,
                                        PelloraButton::Size::regular, [] {});
        auto* later = new PelloraButton(themed, QStringLiteral("Not now"), std::nullopt,
                                        PelloraButton::Treatment::secondary, PelloraButton::Size::regular, [] {});
        auto* content = new PelloraFittedSheetView({title, text}, title, {allow, later}, 12);
        auto* sheet = new ui::ViewController();
        auto* holder = static_cast<ui::View*>(sheet->view());
        holder->setBackgroundColor(themed.state().colors.surfaceBg);
        ui::addSubview(holder, content);
        PelloraSheet::configureFitted(sheet, content, root);
        root->present(sheet, false);
        ui::setFrame(content, QRectF(QPointF(), QSizeF(holder->size())));
        content->layoutIfNeeded();
        const QImage image = ui::test::render(&window);
        ui::test::saveScreenshot(image, QStringLiteral("sheet-%1").arg(QLatin1String(name)));
        EXPECT_NEAR(ui::frame(holder).height(), content->fittingHeight(holder->width()), 1);
    }
}

TEST(PelloraFingertipViewTest, PressingShrinksFromWhereItIs)
{
    const ComponentTheme theme{PelloraPalette::provider(AppTheme::light)};
    PelloraFingertipView finger(theme);
    EXPECT_EQ(finger.size(), QSize(50, 50));
    EXPECT_FALSE(finger.isUserInteractionEnabled());
    finger.setPressed(true);
    EXPECT_EQ(finger.scale(), 0.78);
    const auto presses = ui::test::recordingAnimator().withLabel(QStringLiteral("fingertip.press"));
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].duration, 0.12);
    finger.setPressed(true);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel(QStringLiteral("fingertip.press")).size(), 1u)
        << "the same value starts nothing";
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = true; });
    finger.setPressed(false);
    EXPECT_EQ(finger.scale(), 1);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel(QStringLiteral("fingertip.press")).size(), 1u);
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = false; });
    EXPECT_GT(finger.layerShadow().opacity, 0);
}

} // namespace
