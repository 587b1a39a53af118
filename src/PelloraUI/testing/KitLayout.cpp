/*
 * Checks the kit's labels and symbols for text or drawing that does not fit, and words each fault
 * as a readable line. kitLabelFaults holds the text rules; the label sweep calls it for each
 * visible widget, and kitViewFaults, which adds symbols, is plugged into the platform's layout
 * walk. Sizes are compared with half a point or a point of slack, so rounding is not reported.
 */
#include "PelloraUI/testing/KitLayout.h"

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QWidget>

namespace PelloraUI::testing {

QStringList kitLabelFaults(const QWidget* widget, bool mayShorten)
{
    const auto* label = dynamic_cast<const PelloraLabel*>(widget);
    if (!label || label->text().trimmed().isEmpty())
        return {};
    QStringList found;
    // The label's text, and where it stands when it has a parent to name.
    QString quoted = QLatin1Char('"') + label->text() + QLatin1Char('"');
    if (label->parentWidget())
        quoted += QStringLiteral(" (in ") + ui::test::describeWidget(label->parentWidget()) + QLatin1Char(')');
    const double width = label->width();
    const int lines = label->numberOfLines();
    // A natural width of 200 shrunk by a scale of 0.8 draws 160 wide: it passes in a frame of 160
    // and is reported in one of 159. The word check further down is not reached for one line.
    if (lines == 1) {
        // As drawn: at the size the label has shrunk its text to.
        // As the label measures its one line, at the size it has shrunk its text to.
        if (!mayShorten && label->sizeThatFits(QSizeF(-1, -1)).width() * label->fitScale() > width + 0.5)
            found << quoted + QStringLiteral(" is cut at %1 wide").arg(width);
        return found;
    }
    const double needed = label->sizeThatFits(QSizeF(width, 1e6)).height();
    // With no line limit the allowance equals the need, so only the frame's height can fail. With
    // 2 lines of 20, a need of 60 exceeds 40 and is an ellipsis.
    const double allowed = lines > 0 ? lines * label->lineHeight() : needed;
    if (needed > allowed + 0.5) {
        if (!mayShorten)
            found << quoted + QStringLiteral(" ends in an ellipsis at %1 wide").arg(width);
    } else if (needed > label->height() + 1)
        found << quoted + QStringLiteral(" needs %1 high, has %2").arg(needed).arg(label->height());
    for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (ui::test::drawnWidth(word, label->font()) > width + 0.5 && !ui::test::mayBreakInside(word)) {
            found << quoted + QStringLiteral(" breaks \"%1\" at %2 wide").arg(word).arg(width);
            // One broken word is enough to report the label.
            break;
        }
    return found;
}

// An empty list means a kit view with no fault; nullopt means the widget is not one of these kit
// views.
std::optional<QStringList> kitViewFaults(const QWidget* widget, bool mayShorten)
{
    if (dynamic_cast<const PelloraLabel*>(widget))
        return kitLabelFaults(widget, mayShorten);
    const auto* symbol = dynamic_cast<const PelloraSymbolView*>(widget);
    if (!symbol)
        return std::nullopt;
    QStringList found;
    const QSizeF drawn = symbol->drawnSize();
    if (drawn.width() > symbol->width() + 0.5 || drawn.height() > symbol->height() + 0.5)
        found << QStringLiteral("a %1 pt symbol in %2 is cut to %3x%4")
                     .arg(drawn.width())
                     .arg(symbol->parentWidget() ? ui::test::describeWidget(symbol->parentWidget()) : QString())
                     .arg(symbol->width())
                     .arg(symbol->height());
    return found;
}

QStringList kitLabelsThatDoNotFit(const QWidget* root)
{
    QStringList found;
    // findChildren leaves out `root` itself. Visibility is asked relative to `root`, so the sweep
    // also works on a screen that has not been shown.
    for (const QWidget* widget : root->findChildren<QWidget*>())
        if (widget->isVisibleTo(root))
            found << kitLabelFaults(widget, false);
    return found;
}

QStringList kitLabelTexts(const QWidget* root)
{
    QStringList texts;
    for (const QWidget* widget : root->findChildren<QWidget*>())
        if (const auto* label = dynamic_cast<const PelloraLabel*>(widget); label && label->isVisibleTo(root))
            texts << label->text();
    return texts;
}

QStringList kitLayoutFaults(const QWidget* root, ui::test::LayoutWalk walk)
{
    // `walk` is a copy: the caller's own settings stay as they were, and any kitView it had set is
    // replaced.
    walk.kitView = &kitViewFaults;
    return ui::test::layoutFaults(root, walk);
}

} // namespace PelloraUI::testing
