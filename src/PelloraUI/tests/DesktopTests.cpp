/*
 * Configures real sidebar rows and a desktop toolbar, forces a layout, then compares frames,
 * colours, symbols and accessibility data with exact values. Most tests drive one widget through
 * several states in turn, so a later check also proves that the earlier state was fully undone.
 * Frames are current only after a resize or a setter has been followed by layoutIfNeeded(), which
 * is why that call comes before the geometry checks. The last test puts seven rows into one
 * sidebar, renders it in both themes and saves the images.
 */
#include "PelloraUI/presentation/PelloraDesktopToolbar.h"
#include "PelloraUI/presentation/PelloraSidebarRow.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QLocale>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;
using Content = PelloraSidebarRowContent;

// GoogleTest builds a new fixture for each test, so no theme state carries over between them. The
// provider must stay declared before the theme, because members are initialised in declaration
// order and the theme is built from it.
struct DesktopFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(AppTheme::light);
    ComponentTheme theme{provider};
};

TEST_F(DesktopFixture, FolderRowsIndentByClampedDepth)
{
    struct Case {
        int depth;
        bool disclosure;
        double leading;
    };
    // The expected inset is 10, plus 16 for each level, plus 20 when there is no disclosure, with
    // the depth held between 0 and 4. Depth 4 without a disclosure gives 10 + 64 + 20 = 94. Depth
    // 6 counts as 4, giving 74 with a disclosure, and depth -2 counts as 0, giving 10.
    for (const Case& c : {Case{0, true, 10}, Case{0, false, 30}, Case{1, true, 26}, Case{4, false, 94},
                          Case{6, true, 74}, Case{6, false, 94}, Case{-2, true, 10}}) {
        PelloraSidebarRow row;
        // Wrapping the value in std::optional gives both branches of the conditional a common
        // type, which a bare enum value and std::nullopt would not have.
        row.configure(Content::folder(QStringLiteral("Trips"), c.depth,
                                      c.disclosure ? std::optional(PelloraSidebarDisclosure::collapsed) : std::nullopt),
                      theme);
        row.resize(240, 28);
        row.layoutIfNeeded();
        EXPECT_EQ(row.leading(), c.leading) << c.depth << " " << c.disclosure;
        // The first visible part starts at the leading inset: a hidden disclosure takes no room.
        QWidget* first = c.disclosure ? static_cast<QWidget*>(row.disclosureView()) : row.symbolView();
        EXPECT_EQ(ui::frame(first).left(), c.leading);
        // The row's height depends on its kind and not on the height offered: a folder row asks
        // for 28 and a main row for 32, even when offered 0.
        EXPECT_EQ(row.sizeThatFits(QSizeF(240, 0)).height(), 28);
    }
    PelloraSidebarRow main;
    main.configure(Content::main(PelloraSymbol::library, QStringLiteral("Library"), 3), theme);
    EXPECT_EQ(main.leading(), 10);
    EXPECT_EQ(main.sizeThatFits(QSizeF(240, 0)).height(), 32);
}

TEST_F(DesktopFixture, OnlyFolderRowsShowTheDropLook)
{
    PelloraSidebarRow main;
    main.configure(Content::main(PelloraSymbol::library, QStringLiteral("Library"), std::nullopt), theme);
    // A main row accepts the call, but its look must not change, so callers need not check the
    // kind of row first.
    main.setDropTarget(true);
    EXPECT_FALSE(main.showsDropLook());

    PelloraSidebarRow folder;
    folder.configure(Content::folder(QStringLiteral("Trips"), 1, PelloraSidebarDisclosure::expanded), theme);
    EXPECT_EQ(folder.disclosureView()->symbol(), PelloraSymbol::expand);
    const ColorTokens colors = theme.state().colors;
    folder.setDropTarget(true);
    EXPECT_TRUE(folder.showsDropLook());
    EXPECT_EQ(folder.backgroundColor(), colors.accentMuted);
    EXPECT_EQ(folder.symbolView()->symbol(), PelloraSymbol::folderOpen);
    EXPECT_EQ(folder.titleLabel()->color(), ColorKey::kit(QStringLiteral("pellora.tint")));
    // The count is read first and compared afterwards, so the test does not depend on how many
    // times configuring the row applied the look.
    const int applied = folder.lookApplications();
    folder.setDropTarget(true);
    EXPECT_EQ(folder.lookApplications(), applied) << "the same value does not redraw";
    // Leaving the drop state has to undo all three changes: the open folder symbol, the tinted
    // title and the muted accent background.
    folder.setDropTarget(false);
    EXPECT_EQ(folder.symbolView()->symbol(), PelloraSymbol::folder);
    EXPECT_EQ(folder.titleLabel()->color(), ColorKey(&ColorTokens::textPrimary));
    EXPECT_EQ(folder.backgroundColor(), ui::Color::clear());

    // Selection uses a different background from the drop look, and it adds the selected trait
    // without removing the button trait.
    folder.setSelected(true);
    EXPECT_EQ(folder.backgroundColor(), colors.surfaceBgSecondary);
    EXPECT_TRUE(folder.accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    EXPECT_TRUE(folder.accessibilityTraits().testFlag(ui::AccessibilityTrait::button));
}

TEST_F(DesktopFixture, CountsAndTheDisclosureHitArea)
{
    PelloraSidebarRow row;
    // Zero is a real count and is shown as "0". Only std::nullopt hides the label and empties the
    // accessibility value.
    row.configure(Content::main(PelloraSymbol::videos, QStringLiteral("Videos"), 0), theme);
    EXPECT_EQ(row.countLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(row.accessibilityValue(), QStringLiteral("0"));
    row.configure(Content::main(PelloraSymbol::videos, QStringLiteral("Videos"), 12345), theme);
    // The expected text is formatted with the default locale, so the check holds whatever grouping
    // sign the machine uses.
    EXPECT_EQ(row.countLabel()->text(), QLocale().toString(12345));
    // The same row is configured again, so this also proves that the earlier 12345 does not linger
    // in the label or the accessibility value.
    row.configure(Content::main(PelloraSymbol::videos, QStringLiteral("Videos"), std::nullopt), theme);
    EXPECT_TRUE(row.countLabel()->isHidden());
    EXPECT_TRUE(row.accessibilityValue().isEmpty());
    EXPECT_FALSE(row.disclosureContains(QPointF(12, 14))) << "a main row has no disclosure";

    row.configure(Content::folder(QStringLiteral("Trips"), 0, PelloraSidebarDisclosure::collapsed), theme);
    row.resize(240, 28);
    row.layoutIfNeeded();
    // The clickable area is larger than the disclosure view. It reaches at least 4 to the left and
    // 5 to the right, but not 6, and it spans the row vertically: y = 28 still counts as a hit in
    // a row 28 high, while y = 29 does not.
    const QRectF disclosure = ui::frame(row.disclosureView());
    EXPECT_TRUE(row.disclosureContains(QPointF(disclosure.left() - 4, 2)));
    EXPECT_TRUE(row.disclosureContains(QPointF(disclosure.right() + 5, 28)));
    EXPECT_FALSE(row.disclosureContains(QPointF(disclosure.right() + 6, 14)));
    EXPECT_FALSE(row.disclosureContains(QPointF(disclosure.center().x(), 29)));
    // The saved rectangle is a copy of the old frame, so the next check probes the spot where the
    // disclosure used to be and expects no hit there now.
    row.configure(Content::folder(QStringLiteral("Trips"), 0, std::nullopt), theme);
    EXPECT_FALSE(row.disclosureContains(QPointF(disclosure.center().x(), 14)));
}

TEST_F(DesktopFixture, ToolbarLeadingEdgeBreadcrumbAndTitleAction)
{
    PelloraDesktopToolbar toolbar(theme);
    toolbar.resize(600, 52);
    toolbar.setTitle(QStringLiteral("Summer trip"));
    toolbar.layoutIfNeeded();
    EXPECT_EQ(toolbar.height(), 52);
    EXPECT_EQ(ui::frame(toolbar.titleLabel()).left(), 20);
    // The title keeps its own margin of 20 on top of the inset, so it moves from 20 to 98 + 20 =
    // 118.
    toolbar.setLeadingInset(98);
    toolbar.layoutIfNeeded();
    EXPECT_EQ(ui::frame(toolbar.titleLabel()).left(), 118);

    auto* back = new ui::View();
    back->resize(34, 34);
    toolbar.setLeadingControl(back);
    // Comparing the rebuild count before and after shows that setting the same pointer again
    // leaves the leading area alone.
    const int rebuilds = toolbar.leadingRebuilds();
    toolbar.setLeadingControl(back);
    EXPECT_EQ(toolbar.leadingRebuilds(), rebuilds) << "the same control is not re-added";
    toolbar.layoutIfNeeded();
    EXPECT_EQ(ui::frame(back).left(), 118);
    // The control takes over the title's old position, and the title follows after the control's
    // width of 34 and a gap of 10, at 162.
    EXPECT_EQ(ui::frame(toolbar.titleLabel()).left(), 118 + 34 + 10);

    // Taken while no breadcrumb is set, so that the last check of this block can prove that
    // removing the breadcrumb puts the title back at the same height.
    const double centred = ui::frame(toolbar.titleLabel()).center().y();
    toolbar.setBreadcrumb(QStringLiteral("Library / Trips"));
    toolbar.layoutIfNeeded();
    EXPECT_FALSE(toolbar.breadcrumbLabel()->isHidden());
    EXPECT_EQ(ui::frame(toolbar.breadcrumbLabel()).bottom(), ui::frame(toolbar.titleLabel()).top());
    EXPECT_EQ(ui::frame(toolbar.breadcrumbLabel()).left(), ui::frame(toolbar.titleLabel()).left());
    toolbar.setBreadcrumb(QString());
    toolbar.layoutIfNeeded();
    EXPECT_TRUE(toolbar.breadcrumbLabel()->isHidden());
    EXPECT_EQ(ui::frame(toolbar.titleLabel()).center().y(), centred);

    int taps = 0;
    // An action makes the title interactive and adds the button trait. The header trait is there
    // with or without an action.
    toolbar.setTitleAction([&] { ++taps; });
    EXPECT_TRUE(toolbar.titleLabel()->isUserInteractionEnabled());
    EXPECT_TRUE(toolbar.titleLabel()->accessibilityTraits().testFlag(ui::AccessibilityTrait::header));
    EXPECT_TRUE(toolbar.titleLabel()->accessibilityTraits().testFlag(ui::AccessibilityTrait::button));
    toolbar.tappedTitle();
    EXPECT_EQ(taps, 1);
    // The braces pass an empty action. A tap after this must do nothing, since calling an empty
    // std::function would throw.
    toolbar.setTitleAction({});
    EXPECT_FALSE(toolbar.titleLabel()->isUserInteractionEnabled());
    EXPECT_TRUE(toolbar.titleLabel()->accessibilityTraits().testFlag(ui::AccessibilityTrait::header));
    EXPECT_FALSE(toolbar.titleLabel()->accessibilityTraits().testFlag(ui::AccessibilityTrait::button));
    toolbar.tappedTitle();
    EXPECT_EQ(taps, 1);

    // With no controls the container still ends 16 before the toolbar's right edge, at 584.
    toolbar.setControls({});
    toolbar.layoutIfNeeded();
    EXPECT_EQ(ui::frame(toolbar.controls()).right(), 600 - 16);
}

// The sidebar of the desktop window, in light and dark.
TEST_F(DesktopFixture, SidebarScreenshots)
{
    for (auto [name, appTheme] : {std::pair{"light", AppTheme::light}, std::pair{"dark", AppTheme::dark}}) {
        const ComponentTheme themed{PelloraPalette::provider(appTheme)};
        ui::View sidebar;
        // The style override has to match the theme of this pass, because the final colour check
        // resolves its expected colour through the sidebar's own traits.
        ui::setOverrideUserInterfaceStyle(&sidebar, appTheme == AppTheme::dark ? ui::UserInterfaceStyle::dark : ui::UserInterfaceStyle::light);
        sidebar.setBackgroundColor(themed.state().colors.secondaryScreenBackground);
        std::vector<Content> contents{
            Content::main(PelloraSymbol::library, QStringLiteral("Library"), 128),
            Content::main(PelloraSymbol::edits, QStringLiteral("Edits"), 4),
            Content::main(PelloraSymbol::overlays, QStringLiteral("Overlays"), std::nullopt),
            Content::folder(QStringLiteral("Trips"), 0, PelloraSidebarDisclosure::expanded),
            Content::folder(QStringLiteral("Summer 2026"), 1, PelloraSidebarDisclosure::collapsed),
            Content::folder(QStringLiteral("Interviews"), 1, std::nullopt),
            Content::folder(QStringLiteral("Drafts"), 0, std::nullopt),
        };
        // Running top edge of the next row. With heights of 32 for main rows and 28 for folders,
        // plus a gap of 2, the rows start at 12, 46, 80, 114, 144, 174 and 204.
        double y = 12;
        std::vector<PelloraSidebarRow*> rows;
        for (const Content& content : contents) {
            auto* row = new PelloraSidebarRow(&sidebar);
            row->configure(content, themed);
            ui::setFrame(row, QRectF(8, y, 232, content.height()));
            y += content.height() + 2;
            rows.push_back(row);
        }
        rows[0]->setSelected(true);
        // Index 4 is a folder. A main row here would not show the drop look in the screenshot.
        rows[4]->setDropTarget(true);
        ui::test::showWindow(&sidebar, QSize(248, int(y + 12)));
        const QImage image = ui::test::render(&sidebar);
        ui::test::saveScreenshot(image, QStringLiteral("sidebar-%1").arg(QLatin1String(name)));
        // The probe at y = 28 lies on the middle line of the first row, which starts at 12. That
        // row must stay the selected one for this colour to match.
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(image, QPointF(200, 12 + 16)),
                                     themed.state().colors.surfaceBgSecondary.qColor(ui::traitCollection(&sidebar))))
            << "the selected row's background";
    }
}

} // namespace
