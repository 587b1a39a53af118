/*
 * Checks how a flat list of folders, each naming its parent, becomes a tree. It covers the ordered
 * walk with depths, the set of ids below a folder, and the grouping of children by parent. Sorting
 * belongs to the walk alone: the grouping keeps the order it was given. Broken input such as
 * missing parents and loops is part of the tables, since the walk has to leave those folders out
 * and the search below a folder has to come to an end.
 */
#include "Pellora/home/main/FolderTree.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using Pellora::VideoFolder;
namespace FolderTree = Pellora::FolderTree;

// All folders get the same creation time, so it can't settle a tie between equal names; what
// remains is their order in the input. Leaving out the parent puts a folder at the top level.
VideoFolder folder(const char* id, const char* name, std::optional<QString> parent = std::nullopt)
{
    return VideoFolder{.id = QString::fromUtf8(id), .name = QString::fromUtf8(name), .parentId = std::move(parent),
                       .createdAt = QStringLiteral("2026-12-01T10:00:00Z")};
}

// "id@depth" for each node, so a wrong order or depth reads plainly in a failure.
QStringList walk(const std::vector<VideoFolder>& folders)
{
    QStringList out;
    for (const FolderTree::Node& node : FolderTree::nodes(folders))
        out << node.folder.id + QLatin1Char('@') + QString::number(node.depth);
    return out;
}

// The text in what is printed on failure to name the row.
struct OrderCase {
    const char* what;
    std::vector<VideoFolder> folders;
    QStringList expected;
};

TEST(FolderTreeTest, NodesWalkEachSubtreeBeforeTheNextSiblingInNameOrder)
{
    // Name order depends on the locale, so it is fixed here and the expected lists do not change
    // with the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // In the long list "clip 2" falls between "Clip 1" and "Clip 10", since case is ignored and
    // numbers go by value, and Émile sorts as an E. "trips" ties with both "Trips" and stays
    // third, as given. The walk starts from folders without a parent, so a loop or a missing
    // parent is not reached. An empty string still counts as a parent, unlike no value.
    const std::vector<OrderCase> cases{
        {"no folders", {}, {}},
        {"numbers by value", {folder("a", "Clip 10"), folder("b", "Clip 2")}, {"b@0", "a@0"}},
        {"case does not decide", {folder("b", "Banana"), folder("a", "apple")}, {"a@0", "b@0"}},
        {"equal names keep the library's order",
         {folder("x", "Trips"), folder("y", "Trips"), folder("w", "Trips")},
         {"x@0", "y@0", "w@0"}},
        {"a long list sorts as a short one",
         {folder("c10", "Clip 10"), folder("t1", "Trips"), folder("c2", "clip 2"), folder("b", "banana"),
          folder("t2", "Trips"), folder("A", "Apple"), folder("c1", "Clip 1"), folder("t3", "trips"),
          folder("z", "Zebra"), folder("e", "\xc3\x89mile")},
         {"A@0", "b@0", "c1@0", "c2@0", "c10@0", "e@0", "t1@0", "t2@0", "t3@0", "z@0"}},
        {"subtree before the next sibling",
         {folder("z", "Zoo"), folder("a", "Alps"), folder("a2", "Day 2", QStringLiteral("a")),
          folder("a1", "Day 1", QStringLiteral("a")), folder("a1x", "Morning", QStringLiteral("a1"))},
         {"a@0", "a1@1", "a1x@2", "a2@1", "z@0"}},
        {"four levels deep",
         {folder("d", "D", QStringLiteral("c")), folder("c", "C", QStringLiteral("b")),
          folder("b", "B", QStringLiteral("a")), folder("a", "A")},
         {"a@0", "b@1", "c@2", "d@3"}},
        {"a missing parent hides the folder and all below it",
         {folder("top", "Top"), folder("lost", "Lost", QStringLiteral("gone")),
          folder("under", "Under", QStringLiteral("lost"))},
         {"top@0"}},
        {"a loop of parents never shows",
         {folder("p", "P", QStringLiteral("q")), folder("q", "Q", QStringLiteral("p")), folder("t", "T")},
         {"t@0"}},
        {"an empty parent id is a folder id, not the top level",
         {folder("e", "Empty parent", QString()), folder("t", "T")},
         {"t@0"}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(walk(c.folders), c.expected) << c.what;
}

TEST(FolderTreeTest, NodesCarryTheWholeFolder)
{
    const std::vector<VideoFolder> folders{folder("a", "A"), folder("b", "B", QStringLiteral("a"))};
    const auto nodes = FolderTree::nodes(folders);
    ASSERT_EQ(nodes.size(), 2u);
    // Compares the whole node, so the folder's parent and creation time must come through as well
    // as its id.
    EXPECT_EQ(nodes[1], (FolderTree::Node{.folder = folders[1], .depth = 1}));
}

struct BelowCase {
    const char* what;
    const char* id;
    std::vector<VideoFolder> folders;
    QSet<QString> expected;
};

// The result includes the folder asked about, even when its id is unknown. Unlike the walk, the
// search starts at the given id and not at the top, so it also works below a folder whose own
// parent is gone. In the loop, p leads to q, q to r, and r back to p, which is already in the set,
// so it stops there.
TEST(FolderTreeTest, DescendantsHoldTheFolderAndEverythingBelowIt)
{
    const std::vector<VideoFolder> tree{folder("a", "A"), folder("b", "B", QStringLiteral("a")),
                                        folder("c", "C", QStringLiteral("b")), folder("s", "Sibling"),
                                        folder("s1", "S1", QStringLiteral("s"))};
    const std::vector<BelowCase> cases{
        {"no folders", "x", {}, {"x"}},
        {"an unknown id", "x", tree, {"x"}},
        {"a leaf", "c", tree, {"c"}},
        {"a whole branch, not its sibling", "a", tree, {"a", "b", "c"}},
        {"below a folder whose parent is gone", "lost",
         {folder("lost", "Lost", QStringLiteral("gone")), folder("u", "U", QStringLiteral("lost"))},
         {"lost", "u"}},
        {"a loop stops", "p",
         {folder("p", "P", QStringLiteral("r")), folder("q", "Q", QStringLiteral("p")),
          folder("r", "R", QStringLiteral("q"))},
         {"p", "q", "r"}},
    };
    for (const BelowCase& c : cases)
        EXPECT_EQ(FolderTree::descendants(QString::fromUtf8(c.id), c.folders), c.expected) << c.what;
}

TEST(FolderTreeTest, ChildrenKeepTheLibrarysOrderUnderEachParent)
{
    const auto children = FolderTree::childrenByParent(
        {folder("b", "B"), folder("k2", "K", QStringLiteral("b")), folder("a", "A"), folder("k1", "K", QStringLiteral("b"))});
    // Just two groups, the top level and b: a folder without children gets no entry.
    ASSERT_EQ(children.size(), 2u);
    const auto& top = children.at(std::nullopt);
    ASSERT_EQ(top.size(), 2u);
    // b stays ahead of a, and k2 ahead of k1 below, because the input had them that way round;
    // sorting by name would put a first.
    EXPECT_EQ(top[0].id, QStringLiteral("b"));
    EXPECT_EQ(top[1].id, QStringLiteral("a"));
    const auto& underB = children.at(QStringLiteral("b"));
    ASSERT_EQ(underB.size(), 2u);
    EXPECT_EQ(underB[0].id, QStringLiteral("k2"));
}

} // namespace
