#include "YDVideoEditor/captions/CaptionWordsViewController.h"
#include "YDVideoEditor/testing/PanelsFixture.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::CaptionLine;
using YDVideoEditModel::TimelineWord;

CaptionLine lineOf(const QStringList& words, double start)
{
    CaptionLine line;
    double t = start;
    int index = 0;
    for (const QString& text : words) {
        line.words.emplace_back(text, t, t + 0.3, 0, clipA, sourceA, index++);
        t += 0.3;
    }
    line.start = start;
    line.end = t;
    return line;
}

// A sheet shown in a window over an owner that keeps the lines and applies commits.
struct WordsStage {
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    QPointer<CaptionWordsViewController> sheet = new CaptionWordsViewController(plainTheme());
    std::vector<CaptionLine> lines{lineOf({"Hello", "there"}, 3.45), lineOf({"second", "line"}, 5)};
    std::vector<std::pair<QString, QString>> commits;
    bool refuses = false;
    int dismissals = 0;

    WordsStage()
    {
        window.setRootViewController(root);
        sheet->lines = [this] { return lines; };
        sheet->onCommit = [this](const CaptionLine& line, const QString& text) {
            commits.emplace_back(TimelineWord::joinedText(line.words), text);
            if (!refuses)
                for (auto& held : lines)
                    if (held == line)
                        held = lineOf(text.split(' ', Qt::SkipEmptyParts), held.start);
        };
        sheet->onDismiss = [this] { ++dismissals; };
        root->present(sheet, false);
        ui::test::showWindow(&window, QSize(600, 800));
    }

    ui::TextField* field(int row) const { return sheet->cells()[std::size_t(row)]->field(); }
    void edit(int row, const QString& text)
    {
        field(row)->setFocus();
        field(row)->setText(text);
        field(row)->clearFocus();
    }
};

TEST(CaptionWordsSheet, OnlyAChangedTextIsCommittedAndTheRowsReadTheOwnerBack)
{
    WordsStage stage;
    ASSERT_EQ(stage.sheet->cells().size(), 2u);
    EXPECT_EQ(stage.field(0)->accessibleName(), QStringLiteral("Caption at 0:03.4"));
    EXPECT_EQ(stage.sheet->cells()[0]->timeLabel()->text(), QStringLiteral("0:03.4"));

    struct Case {
        const char* what;
        QString typed;
        bool refuses;
        bool commits;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"unchanged", "Hello there", false, false, "Hello there"},
        {"a second space", "Hello  there", false, true, "Hello there"},
        {"refused", "", true, true, "Hello there"},
    };
    for (const Case& c : cases) {
        stage.commits.clear();
        stage.refuses = c.refuses;
        stage.edit(0, c.typed);
        EXPECT_EQ(stage.commits.size(), c.commits ? 1u : 0u) << c.what;
        if (c.commits)
            EXPECT_EQ(stage.commits.front().second, c.typed) << c.what;
        EXPECT_EQ(stage.field(0)->text(), c.shown) << c.what;
    }
}

TEST(CaptionWordsSheet, DoneCommitsTheRowBeingEditedAndDismissesOnce)
{
    WordsStage stage;
    stage.field(1)->setFocus();
    stage.field(1)->setText(QStringLiteral("second row"));
    stage.sheet->done();
    ui::test::drainAndDelete();
    ASSERT_EQ(stage.commits.size(), 1u);
    EXPECT_EQ(stage.commits.front(), std::make_pair(QStringLiteral("second line"), QStringLiteral("second row")));
    EXPECT_EQ(stage.dismissals, 1);
}

TEST(CaptionWordsSheet, WithoutLinesTheSheetIsEmpty)
{
    ui::Window window;
    auto* root = new ui::ViewController();
    window.setRootViewController(root);
    auto* sheet = new CaptionWordsViewController(plainTheme());
    root->present(sheet, false);
    ui::test::showWindow(&window, QSize(400, 600));
    EXPECT_TRUE(sheet->cells().empty());
    EXPECT_TRUE(sheet->snapshot().empty());
}

} // namespace
} // namespace YDVideoEditor::test
