/*
 * Exercises the text entry widgets: the kinds of text field, the refused state, the multi-line
 * view, the field row with its button, the footnote and the search field. Most checks set a state
 * and read it back through accessors, while the layout and keyboard checks first show the widget
 * in a test window. The search field test depends on its order, because each Escape press acts on
 * the text left by the steps before it.
 */
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/forms/PelloraFieldRow.h"
#include "PelloraUI/forms/PelloraSearchField.h"
#include "PelloraUI/forms/PelloraTextView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;

// The provider is kept next to the theme so that tests can compare a widget's colours with the
// tokens the theme was built from. It must be declared first, as the theme is initialised from it.
struct EntryFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::light);
    ComponentTheme theme{provider};
};

TEST_F(EntryFixture, TextFieldKindsSetSymbolFillStyleAndShadow)
{
    PelloraTextField search(theme, PelloraTextField::Kind::search(), QStringLiteral("Search"));
    EXPECT_EQ(search.symbol(), PelloraSymbol::search);
    EXPECT_EQ(search.field()->returnKeyType(), ui::ReturnKeyType::search);
    PelloraTextField plain(theme, PelloraTextField::Kind::text(), QStringLiteral("Name"));
    EXPECT_FALSE(plain.symbol());
    ui::test::showWindow(&plain, QSize(300, 46));
    plain.layoutIfNeeded();
    // With no symbol in front, the inner field starts at the plain margin of 12.
    EXPECT_EQ(plain.field()->geometry().left(), 12);

    PelloraTextField code(theme, PelloraTextField::Kind::code(), QStringLiteral("Code"));
    EXPECT_EQ(code.style(), PelloraType::Style::title);
    EXPECT_EQ(code.field()->autocapitalizationType(), ui::TextAutocapitalization::allCharacters);
    EXPECT_EQ(code.layerShadow().opacity, 0);
    EXPECT_EQ(code.backgroundColor(), provider->colors().surfaceBgSecondary);
    PelloraTextField dialog(theme, PelloraTextField::Kind::dialog(), QStringLiteral("Title"));
    EXPECT_EQ(dialog.backgroundColor(), PelloraColors::dialogField(provider->colors()));
    EXPECT_GE(dialog.sizeHint().height(), 46);
}

TEST_F(EntryFixture, RefusedBorderAndPlaceholder)
{
    PelloraTextField field(theme, PelloraTextField::Kind::text(PelloraSymbol::tag), QStringLiteral("Tag"));
    // Colours are resolved to QColor with default traits, so plain values are compared. Once the
    // refusal is cleared, the border must be fully transparent and the background equal to this
    // one.
    const QColor background = field.backgroundColor().qColor(ui::TraitCollection{});
    field.setRefused(true);
    EXPECT_EQ(field.borderColorNow(), provider->colors().destructive.qColor(ui::TraitCollection{}));
    field.setRefused(false);
    EXPECT_EQ(field.borderColorNow().alpha(), 0);
    EXPECT_EQ(field.backgroundColor().qColor(ui::TraitCollection{}), background);
    // The placeholder also serves as the accessible name, so both have to change together.
    field.setPlaceholder(QStringLiteral("Label"));
    EXPECT_EQ(field.field()->placeholderText(), QStringLiteral("Label"));
    EXPECT_EQ(field.field()->accessibleName(), QStringLiteral("Label"));
    const double before = ui::pointSize(field.field()->font());
    // The field already exists when the setting changes, so a larger font proves that it follows
    // the text size without being rebuilt.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    EXPECT_GT(ui::pointSize(field.field()->font()), before);
}

TEST_F(EntryFixture, TextViewPlaceholderFollowsTheText)
{
    PelloraTextView view(theme, QStringLiteral("What happened?"));
    EXPECT_TRUE(view.isPlaceholderShown());
    view.setText(QStringLiteral("It froze"));
    EXPECT_FALSE(view.isPlaceholderShown());
    EXPECT_EQ(view.text(), QStringLiteral("It froze"));
    // Clearing the text brings the placeholder back, and its wording must have survived both
    // setText() calls.
    view.setText(QString());
    EXPECT_TRUE(view.isPlaceholderShown());
    EXPECT_EQ(view.textView()->placeholderText(), QStringLiteral("What happened?"));
}

TEST_F(EntryFixture, FieldRowKeepsItsButtonAndMarkAndFootnotesWrap)
{
    PelloraFieldRow row(theme, std::nullopt, QStringLiteral("Video name"),
                        QStringLiteral("Move to another video now"), {});
    ui::test::showWindow(&row, QSize(360, 70));
    row.layoutIfNeeded();
    EXPECT_EQ(row.mark()->size(), QSize(46, 46));
    // The button keeps its full preferred width, and the text field gives way. In a row 360 wide
    // the field starts at 16 + 46 + 12 = 74 and stays narrower than 200.
    EXPECT_EQ(row.button()->width(), row.button()->sizeHint().width());
    EXPECT_EQ(row.field()->geometry().left(), 16 + 46 + 12);
    EXPECT_LT(row.field()->width(), 200);

    PelloraFootnote note(theme, QString(QStringLiteral("A footnote that runs on. ")).repeated(6));
    // Six repeats are long enough to need more lines at 200 than at 600, so equal heights would
    // mean that the text does not wrap.
    EXPECT_GT(note.heightForWidth(200), note.heightForWidth(600));
}

TEST_F(EntryFixture, SearchFieldReportsEditsAndEscapeClearsOnce)
{
    // Declared before the window, and so destroyed after it, because the search field's callback
    // writes here through a reference.
    std::vector<QString> changes;
    ui::View window;
    auto* find = new PelloraSearchField(theme, QStringLiteral("Find a video"),
                                        [&](const QString& text) { changes.push_back(text); });
    find->setParent(&window);
    ui::test::showWindow(&window, QSize(240, 40));
    find->setFocus();
    find->insertTextAsTyped(QStringLiteral("a"));
    find->insertTextAsTyped(QStringLiteral("b"));
    // Each edit reports the whole text so far, not just the typed character.
    EXPECT_EQ(changes, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("ab")}));

    int escapesReachingTheScreen = 0;
    // Watches the window, not the field. Qt passes a key press on to the parent only if the child
    // did not accept it, so the count shows which Escape presses the field let through. Returning
    // false leaves the event's handling unchanged.
    struct EscapeWatch : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                ++*count;
            return false;
        }
    } watch;
    watch.count = &escapesReachingTheScreen;
    window.installEventFilter(&watch);
    // The first Escape clears "ab", reports the empty text once as the third change, and stops at
    // the field.
    ui::test::keyClick(find, Qt::Key_Escape);
    EXPECT_TRUE(find->text().isEmpty());
    EXPECT_EQ(changes.back(), QString());
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(escapesReachingTheScreen, 0);
    // With nothing left to clear, the second Escape reports no change and travels on to the
    // window.
    ui::test::keyClick(find, Qt::Key_Escape);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(escapesReachingTheScreen, 1);

    EXPECT_EQ(PelloraSearchField::leadingViewRect(QRectF(0, 0, 220, 30)).top(), 8);
    // The text area leaves 30 on the left and 10 on the right, so 220 becomes 180. At a width of
    // 35 that would give -5, and the width is held at 0 instead.
    EXPECT_EQ(find->textRect(QRectF(0, 0, 220, 30)), QRectF(30, 0, 180, 30));
    EXPECT_EQ(find->textRect(QRectF(0, 0, 35, 30)).width(), 0);
}

} // namespace
