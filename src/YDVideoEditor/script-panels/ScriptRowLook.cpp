#include "YDVideoEditor/script-panels/ScriptRowLook.h"

#include "YDVideoEditor/host/EditorImageView.h"
#include "YDVideoEditor/store/look/EditorTextView.h"
#include "platform/ui/parts/Label.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

namespace {

QFont scaled(const EditorTheme& theme, ui::TextStyle style, QFont::Weight weight)
{
    return theme.weightedScaledFont(style, weight, ui::TraitCollection::current());
}

} // namespace

std::shared_ptr<const ScriptRowLook> ScriptRowLook::make(const EditorTheme& theme)
{
    auto look = std::make_shared<ScriptRowLook>();
    look->time = scaled(theme, ui::TextStyle::footnote, QFont::DemiBold);
    look->line = scaled(theme, ui::TextStyle::callout, QFont::Normal);
    look->currentLine = scaled(theme, ui::TextStyle::callout, QFont::DemiBold);
    look->chip = scaled(theme, ui::TextStyle::caption1, QFont::DemiBold);
    look->action = scaled(theme, ui::TextStyle::subheadline, QFont::DemiBold);
    look->cutIcon = theme.image(EditorIcon::split, 16, QStringLiteral("scissors"), ui::SymbolWeight::semibold);
    // Measured once with the very views a row uses, so the rows' heights agree with them.
    EditorTextView text;
    text.setNumberOfLines(0);
    text.setText(QStringLiteral("Ag"), look->line, ui::Color::clear());
    look->lineHeight = text.sizeThatFits({1e6, 1e6}).height();
    text.setText(QStringLiteral("Ag"), look->currentLine, ui::Color::clear());
    look->currentLineHeight = text.sizeThatFits({1e6, 1e6}).height();
    ui::Label label(QStringLiteral("Ag"));
    label.setNumberOfLines(0);
    label.setFont(look->chip);
    look->chipLineHeight = label.sizeThatFits({1e6, 1e6}).height();
    label.setFont(look->action);
    label.setText(QStringLiteral("Restore"));
    look->restoreWidth = label.sizeHint().width();
    label.setText(QStringLiteral("Add"));
    look->addWidth = label.sizeHint().width();
    EditorImageView icon;
    icon.setImage(look->cutIcon);
    look->cutWidth = icon.sizeHint().width();
    return look;
}

const QFont& ScriptRowLook::font(Font which) const
{
    switch (which) {
    case Font::time:
        return time;
    case Font::line:
        return line;
    case Font::currentLine:
        return currentLine;
    case Font::chip:
        break;
    }
    return chip;
}

double ScriptRowLook::plainWidth(const QString& text, Font which) const
{
    if (!advancesReady_) {
        for (auto& table : advances_)
            table.fill(-1);
        advancesReady_ = true;
    }
    auto& table = advances_[std::size_t(which)];
    double width = 0;
    for (const QChar c : text) {
        if (c.unicode() >= table.size())
            return -1;
        double& advance = table[c.unicode()];
        if (advance < 0)
            advance = QFontMetricsF(font(which)).horizontalAdvance(c);
        width += advance;
    }
    return width;
}

double ScriptRowLook::linesHeight(int lines, bool current) const
{
    std::vector<double>& heights = heights_[current ? 1 : 0];
    if (int(heights.size()) <= lines) {
        // "Ag" once per line, each line just too narrow for two: the label's own layout.
        const QFont& lineFont = current ? currentLine : line;
        const double one = QFontMetricsF(lineFont).horizontalAdvance(QStringLiteral("Ag"));
        EditorTextView label;
        label.setNumberOfLines(0);
        for (int n = int(heights.size()); n <= lines; ++n) {
            label.setText(QStringList(n, QStringLiteral("Ag")).join(QLatin1Char(' ')), lineFont, ui::Color::clear());
            heights.push_back(n == 0 ? 0 : label.sizeThatFits({one + 2, 1e6}).height());
        }
    }
    return heights[std::size_t(lines)];
}

double ScriptRowLook::wrappedHeight(const std::vector<YDVideoEditModel::ScriptWord>& words, bool current,
                                    double width) const
{
    // Words are put on lines one by one as the label breaks them, from each word's own
    // shaped advance (a script says the same words again and again, so each is shaped
    // once). Where that is not sure to agree with the label (a word nearly as wide as the
    // line, a line that ends within 2 points of the edge, text beyond Latin, a word the
    // label might break inside), the label lays the text out itself.
    const auto exact = [&] {
        QStringList texts;
        for (const auto& word : words)
            texts << word.text;
        EditorTextView label;
        label.setNumberOfLines(0);
        label.setText(texts.join(QLatin1Char(' ')), current ? currentLine : line, ui::Color::clear());
        return label.sizeThatFits({width, 1e6}).height();
    };
    const Font which = current ? Font::currentLine : Font::line;
    QHash<QString, double>& shaped = words_[current ? 1 : 0];
    const QFontMetricsF metrics(current ? currentLine : line);
    const double space = plainWidth(QStringLiteral(" "), which);
    constexpr double edge = 2;
    int lines = 1;
    double x = -1;
    // The label may also break inside a word after a hyphen or a slash: only words of
    // letters, digits and the marks that never offer a break are put on lines here.
    const auto unbroken = [](const QString& text) {
        static const QString marks = QStringLiteral("'’.,!?;:\"“”");
        return !text.isEmpty()
               && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber() || marks.contains(c); });
    };
    for (const auto& word : words) {
        if (plainWidth(word.text, which) < 0 || !unbroken(word.text))
            return exact();
        auto found = shaped.constFind(word.text);
        if (found == shaped.constEnd())
            found = shaped.insert(word.text, metrics.horizontalAdvance(word.text));
        const double w = *found;
        if (w > width - edge)
            return exact();
        const double next = x < 0 ? w : x + space + w;
        if (std::abs(next - width) < edge)
            return exact();
        if (next > width) {
            ++lines;
            x = w;
        } else {
            x = next;
        }
    }
    return linesHeight(lines, current);
}

} // namespace YDVideoEditor
