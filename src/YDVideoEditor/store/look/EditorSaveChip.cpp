/*
 * Shows the save state in a button made of a symbol or spinner, words and a chevron, and offers a
 * menu to match. setUp() fixes the look once; after that the owner sets the public fields and
 * calls refresh(), which picks a row from the state table, fits the words to the room and rebuilds
 * the menu. The measured text width decides three things that must agree: which words are shown,
 * the size asked for and the label's frame.
 */
#include "YDVideoEditor/store/look/EditorSaveChip.h"

#include "platform/ui/View.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QTextLayout>
#include <array>
#include <cmath>

namespace YDVideoEditor {

namespace {

// One state's symbol and words. A row without an icon is the one that shows the spinner instead.
struct StateRow {
    std::optional<EditorIcon> icon;
    const char* fallback;
    const char* fullWords;
    const char* shortWords;
    const char* accessibilityWord;
    const char* statusLine;
};

// Indexed by the enumerator's value, so the rows must follow the order of EditorSaveState. One
// text holds a character outside Latin-1, which is why the words are read as UTF-8.
const StateRow& row(EditorSaveState state)
{
    static const std::array<StateRow, 4> rows{{
        {EditorIcon::done, "checkmark", "Saved", "Saved", "Saved", "All changes saved"},
        {EditorIcon::save, "square.and.arrow.down", "Save changes", "Save", "Unsaved changes", "Changes not saved yet"},
        {std::nullopt, "", "Saving", "Saving", "Saving", "Saving your changes"},
        {EditorIcon::retry, "arrow.clockwise", "Couldn't save · Retry", "Retry", "Couldn't save",
         "Couldn't save your changes"},
    }};
    return rows[std::size_t(state)];
}

// The room the words leave: symbol and its gap before them (29), chevron gap, chevron
// and trailing inset after them (4 + 8 + 8).
constexpr double labelledChrome = 49;

} // namespace

EditorSaveChip::EditorSaveChip(EditorTheme theme, QWidget* parent)
    : BarButton(parent),
      theme_(std::move(theme)),
      symbolView_(new EditorImageView(this)),
      spinner_(new EditorSpinner(this)),
      wordsLabel_(new ui::Label({}, this)),
      chevron_(new EditorImageView(this))
{
}

// Made on first use and then kept, so widths can be measured before setUp() has run.
const QFont& EditorSaveChip::wordsFont() const
{
    if (!wordsFont_)
        wordsFont_ = theme_.uiFont(13, QFont::Medium);
    return *wordsFont_;
}

void EditorSaveChip::setUp()
{
    const auto& colors = theme_.colors();
    auto look = configuration();
    look.background = colors.raised;
    // 15 is half the chip's height of 30, which gives fully round ends when the theme sets no pill
    // radius.
    look.cornerRadius = theme_.appearance.radii.pill.value_or(15);
    setConfiguration(look);
    setContinuousCorners(true);
    chevron_->setImage(theme_.image(EditorIcon::chevronDown, 8, QStringLiteral("chevron.down"), ui::SymbolWeight::bold));
    chevron_->setTintColor(colors.textTertiary);
    spinner_->setScale(0.75);
    wordsLabel_->setFont(wordsFont());
    wordsLabel_->setNumberOfLines(1);
    wordsLabel_->setUserInteractionEnabled(false);
    setAccessibilityHint(QStringLiteral("Shows the name, Rename and saving"));
    setAccessibilityIdentifier(QStringLiteral("editor.topBar.save"));
    // The menu is the primary action: a click opens it at once.
    setPrimaryAction([this] {
        // There is no menu until a refresh with a state, and until then a click does nothing. The
        // menu opens at the chip's lower left corner.
        if (menu_)
            menu_->show(this, mapToGlobal(QPoint(0, height())));
    });
}

double EditorSaveChip::textWidth(const QString& text) const
{
    // The words label lays its text out and breaks it when the line is narrower than the
    // laid-out words, which can be a fraction wider than their plain advance ("Sav…"):
    // the room is measured the label's way, with a point to spare.
    if (text.isEmpty())
        return 0;
    QTextLayout layout(text, wordsFont());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A line this wide never wraps, so the natural width is that of the whole text.
    line.setLineWidth(1e6);
    layout.endLayout();
    const double advance = QFontMetricsF(wordsFont()).horizontalAdvance(text);
    // For example, 38.2 points of text become 39 and then 40 with the spare point.
    return std::ceil(std::max(advance, line.naturalTextWidth())) + 1;
}

// Takes the widest over all four states, so a bar that leaves this much room need not switch to
// the icon style when the state changes.
double EditorSaveChip::minimumLabelledWidth() const
{
    double widest = 0;
    for (EditorSaveState state :
         {EditorSaveState::saved, EditorSaveState::unsaved, EditorSaveState::saving, EditorSaveState::failed})
        widest = std::max(widest, textWidth(QString::fromUtf8(row(state).shortWords)) + labelledChrome);
    return widest;
}

EditorMenu EditorSaveChip::makeMenu(EditorSaveState state) const
{
    // The menu is a value and its copies can outlive the chip. The guarded pointer turns null when
    // the chip is destroyed, and the handlers then do nothing.
    const QPointer<const EditorSaveChip> chip(this);
    const auto save = [chip] {
        if (chip)
            chip->onSave.send();
    };
    const auto rename = [chip] {
        if (chip)
            chip->onRename.send();
    };
    EditorMenu menu;
    // The line break makes two headings in EditorMenu::show(). With an empty name the first line
    // is empty and is skipped there.
    menu.title = name + QLatin1Char('\n') + QString::fromUtf8(row(state).statusLine);
    if (state == EditorSaveState::unsaved)
        menu.actions.push_back({QStringLiteral("Save changes"), QStringLiteral("square.and.arrow.down"), save});
    if (state == EditorSaveState::failed)
        menu.actions.push_back({QStringLiteral("Try again"), QStringLiteral("arrow.clockwise"), save});
    menu.actions.push_back({QStringLiteral("Rename"), QStringLiteral("pencil"), rename});
    return menu;
}

void EditorSaveChip::refresh()
{
    if (!saveState)
        return;
    const auto& colors = theme_.colors();
    const StateRow& shown = row(*saveState);
    if (shown.icon) {
        symbolView_->setImage(theme_.image(*shown.icon, 12, QString::fromLatin1(shown.fallback), ui::SymbolWeight::semibold));
        symbolView_->show();
        spinner_->stopAnimating();
    } else {
        symbolView_->setImage({});
        symbolView_->hide();
        spinner_->startAnimating();
    }
    const bool failed = *saveState == EditorSaveState::failed;
    symbolView_->setTintColor(failed ? colors.destructive
                              : *saveState == EditorSaveState::unsaved ? colors.accent
                                                                       : colors.textSecondary);
    spinner_->setColor(failed ? colors.destructive : colors.textSecondary);
    wordsLabel_->setTextColor(failed ? colors.destructive : colors.textSecondary);
    const QString full = QString::fromUtf8(shown.fullWords);
    // The full words need their width plus the fixed parts to fit. If they measure 120, a room of
    // 169 still shows them and 168 falls back to the short ones. This comes before the layout
    // requests because intrinsicContentSize() measures the text the label holds.
    wordsLabel_->setText(textWidth(full) + labelledChrome <= room ? full : QString::fromUtf8(shown.shortWords));
    updateGeometry();
    setNeedsLayout();
    // The bar that holds the chip sizes it to its words: new words ask it to lay out again.
    if (auto* owner = dynamic_cast<ui::View*>(parentWidget()))
        owner->setNeedsLayout();
    setAccessibilityLabel(name + QStringLiteral(", ") + QString::fromUtf8(shown.accessibilityWord));
    // Built anew each time, so its title and actions match the name and state just shown.
    menu_ = makeMenu(*saveState);
}

QSizeF EditorSaveChip::intrinsicContentSize() const
{
    // The icon style has a fixed size that does not depend on the words.
    if (style == Style::icon)
        return {40, 30};
    return {textWidth(wordsLabel_->text()) + labelledChrome, 30};
}

QSizeF EditorSaveChip::sizeThatFits(const QSizeF&) const { return intrinsicContentSize(); }

QSize EditorSaveChip::sizeHint() const
{
    const QSizeF size = intrinsicContentSize();
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

// Dims the contents while the button is pressed; the chip's own background is not touched here.
void EditorSaveChip::stateDidChange()
{
    BarButton::stateDidChange();
    const double alpha = isHighlighted() ? 0.5 : 1;
    for (ui::View* part : std::initializer_list<ui::View*>{symbolView_, spinner_, wordsLabel_, chevron_})
        part->setAlpha(alpha);
}

// In the labelled style the fixed parts, 9 + 15 + 5 before the words and 4 + 8 + 8 after, must add
// up to labelledChrome, or the words are cut short. In the icon style, 40 wide, the symbol ends at
// 22 and the chevron starts at 25, so the label's width comes out negative and is held at 0, which
// hides the words.
void EditorSaveChip::layoutSubviews()
{
    const double width = bounds().width(), height = bounds().height();
    const double leading = style == Style::labelled ? 9 : 7;
    const double trailing = style == Style::labelled ? 8 : 7;
    const QRectF symbol(leading, (height - 15) / 2, 15, 15);
    ui::setFrame(symbolView_, symbol);
    const QSizeF spinnerSize = spinner_->sizeThatFits({});
    // The spinner is centred on the symbol's box, so switching between them does not shift the
    // words.
    ui::setFrame(spinner_, QRectF(symbol.center() - QPointF(spinnerSize.width() / 2, spinnerSize.height() / 2), spinnerSize));
    const QRectF chevron(width - trailing - 8, (height - 8) / 2, 8, 8);
    ui::setFrame(chevron_, chevron);
    const double x = symbol.right() + 5;
    const double labelWidth = std::max(0.0, std::min(chevron.left() - 4 - x, textWidth(wordsLabel_->text())));
    ui::setFrame(wordsLabel_, QRectF(x, 0, labelWidth, height));
}

} // namespace YDVideoEditor
