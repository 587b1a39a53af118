// The sidebar's folder tree and header: the visible folder rows and the pruning of the
// expanded set.

#include "Pellora/windows/SidebarFolderTree.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace Pellora;

// Named: these test files share unity batches.
namespace sidebar_folder_tree {

namespace {

// Leaving out the parent makes a top-level folder. All folders carry the same creation time, so it
// can't settle the order of siblings in these tests.
VideoFolder folder(const char* id, const char* name, std::optional<QString> parent = std::nullopt)
{
    return VideoFolder{.id = QString::fromUtf8(id), .name = QString::fromUtf8(name), .parentId = std::move(parent),
                       .createdAt = QStringLiteral("2026-12-01T10:00:00Z")};
}

// "id@depth" with "+" for a row with children.
QStringList shown(const std::vector<VideoFolder>& folders, const QSet<QString>& expanded)
{
    // The plus tells that a folder has children, not that it is open: a closed A holding B still
    // gives "a@0+".
    QStringList out;
    for (const auto& row : SidebarFolderTree::rows(folders, expanded))
        out << row.folder.id + QLatin1Char('@') + QString::number(row.depth) + (row.hasChildren ? QStringLiteral("+") : QString());
    return out;
}

} // namespace

TEST(SidebarFolderTreeTest, RowsFollowTheExpandedSet)
{
    // The default locale belongs to the whole process. It is fixed before the first call of rows
    // so that the expected orders don't hang on the machine's language settings, and it stays set
    // for tests that run later in the same process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    struct Case {
        const char* what;
        std::vector<VideoFolder> folders;
        QSet<QString> expanded;
        // In the form shown gives, in the order of the rows from top to bottom.
        QStringList expected;
    };
    // The two sorting cases list their folders in the opposite order to the expected one, so
    // handing the input through would fail. Comparing character by character would fail too: "Take
    // 10" comes before "Take 2" because '1' is below '2', and "Banana" before "apple" because
    // capitals have lower codes.
    const std::vector<Case> cases{
        {"no folders", {}, {QStringLiteral("a")}, {}},
        {"a collapsed parent hides its child", {folder("a", "A"), folder("b", "B", a)}, {}, {"a@0+"}},
        {"an expanded parent shows it", {folder("a", "A"), folder("b", "B", a)}, {a}, {"a@0+", "b@1"}},
        {"a missing parent makes a top-level folder without children",
         {folder("x", "X", QStringLiteral("gone")), folder("y", "Y")},
         {},
         {"x@0", "y@0"}},
        {"numbers by value", {folder("t10", "Take 10"), folder("t2", "Take 2")}, {}, {"t2@0", "t10@0"}},
        {"case does not decide", {folder("B", "Banana"), folder("ap", "apple")}, {}, {"ap@0", "B@0"}},
        {"an expanded grandchild under a collapsed parent shows nothing new",
         {folder("a", "A"), folder("b", "B", a), folder("c", "C", b), folder("d", "D", QStringLiteral("c"))},
         {b, QStringLiteral("c")},
         {"a@0+"}},
        {"three levels open",
         {folder("a", "A"), folder("b", "B", a), folder("c", "C", b), folder("z", "Z")},
         {a, b},
         {"a@0+", "b@1+", "c@2", "z@0"}},
        {"a collapsed middle folder hides only its subtree",
         {folder("a", "A"), folder("b", "B", a), folder("c", "C", b), folder("b2", "B2", a)},
         {a},
         {"a@0+", "b@1+", "b2@1"}},
        {"folders naming each other are listed nowhere",
         {folder("p", "P", QStringLiteral("q")), folder("q", "Q", QStringLiteral("p")), folder("t", "T")},
         {QStringLiteral("p"), QStringLiteral("q")},
         {"t@0"}},
        // An id listed twice keeps its first place in the walk, also hidden in a closed folder.
        {"an id twice under a closed folder shows neither copy",
         {folder("a", "A"), folder("x", "X", a), folder("x", "X again")},
         {},
         {"a@0+"}},
        {"an id twice under an open folder shows its first place",
         {folder("a", "A"), folder("x", "X", a), folder("x", "X again")},
         {a},
         {"a@0+", "x@1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.folders, c.expanded), c.expected) << c.what;

    // The text form leaves out the parent, so this looks at the row's own folder: the parent id
    // that led nowhere has been cleared in it, not just ignored for the depth.
    const auto rows = SidebarFolderTree::rows({folder("x", "X", QStringLiteral("gone"))}, {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].folder.parentId, std::nullopt);
}

TEST(SidebarFolderTreeTest, KeptExpandedIsTheIntersection)
{
    // B exists but was not expanded, so it must not turn up in the result; "gone" was expanded but
    // has no folder, so it drops out.
    const std::vector<VideoFolder> folders{folder("a", "A"), folder("b", "B")};
    EXPECT_EQ(SidebarFolderTree::keptExpanded({QStringLiteral("a"), QStringLiteral("gone")}, folders), QSet<QString>{QStringLiteral("a")});
    EXPECT_TRUE(SidebarFolderTree::keptExpanded({QStringLiteral("a")}, {}).isEmpty());
}

TEST(SidebarFoldersHeaderTest, ASecondConfigureOnlySwapsTheAction)
{
    const YDDesignSystem::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)};
    SidebarFoldersHeader header;
    // The button is made by configure, so there is none to ask for before the first call.
    EXPECT_EQ(header.newFolderButton(), nullptr);
    int first = 0;
    int second = 0;
    header.configure(theme, [&] { ++first; });
    auto* button = header.newFolderButton();
    auto* title = header.titleLabel();
    // The pointers taken after the first call are compared with those after the second: the views
    // must be the same objects, with just the closure replaced.
    header.configure(theme, [&] { ++second; });
    EXPECT_EQ(header.newFolderButton(), button);
    EXPECT_EQ(header.titleLabel(), title);
    // Equal pointers alone would not reveal an extra button left beside the first, so the header's
    // direct children are counted as well.
    int buttons = 0;
    for (QObject* child : header.children())
        buttons += dynamic_cast<PelloraUI::PelloraToolbarButton*>(child) ? 1 : 0;
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(title->text(), QStringLiteral("Folders"));
    EXPECT_TRUE(title->accessibilityTraits().testFlag(ui::AccessibilityTrait::header));

    // The header is shown at its size before the tap, because the tap point and the checks below
    // read the button's laid-out geometry.
    ui::test::showWindow(&header, QSize(228, 46));
    ui::test::tap(button, QPointF(button->width() / 2, button->height() / 2));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The band is 26 high, 14 from the top: both sit on its centre line.
    EXPECT_NEAR(button->geometry().center().y(), 27, 1);
    // QRect::right() is left + width - 1, so one is added to get the true edge: 226, which leaves
    // 2 free at the right of the 228 wide header.
    EXPECT_EQ(button->geometry().right() + 1, 228 - 2);
}

} // namespace sidebar_folder_tree
