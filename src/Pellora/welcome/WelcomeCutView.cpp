/*
 * Draws the AI-cut page from the frames handed to show(). The constructor makes the widgets that
 * frames update, and build() puts them with a title into one column. Each changed frame drives the
 * cut card through cutting() and the video's length pill. The spoken line comes from rawText()
 * until the frame is tidied, and from cleanLine() once it is. shown_ holds the last frame taken in
 * and decides how much of the next one is redrawn.
 */
#include "Pellora/welcome/WelcomeCutView.h"

#include "Pellora/services/ListTexts.h"
#include "Pellora/welcome/WelcomeDissolve.h"
#include "Pellora/welcome/WelcomeSamples.h"
#include "Pellora/edits/pings/EditRowModel.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "PelloraUI/cells/PelloraCuttingCell.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/intro/PelloraVideoFrameView.h"
#include "PelloraUI/tokens/PelloraMetrics.h"

#include <QObject>

#include <cmath>

namespace Pellora {

namespace {

constexpr double cutPageSpacing = 12;
constexpr double cutPageSideInset = 16;
constexpr double cutPageTopInset = 8; // the half spacing
constexpr double cutPageVideoAspect = 0.82;

// Asks a ui::View through sizeThatFits, with a height of 100000 as good as no limit, and rounds up
// so that a fractional height isn't cut off. Other widgets answer through heightForWidth, or
// through their size hint when their height doesn't depend on the width.
double cutPageFittedHeight(QWidget* widget, double width)
{
    if (auto* view = dynamic_cast<ui::View*>(widget))
        return std::ceil(view->sizeThatFits(QSizeF(width, 100000)).height());
    return widget->hasHeightForWidth() ? widget->heightForWidth(int(width)) : widget->sizeHint().height();
}

// The page's column: the title, the video, then the two cards, top-down with no bottom.
class CutPageColumn : public ui::View {
public:
    using ui::View::View;
    QWidget* title = nullptr;
    QWidget* video = nullptr;
    std::vector<QWidget*> cards;

protected:
    // title and video must be set before the first layout pass. With a width of 358 and a title 30
    // high, the video starts at 42 and is round(358 * 0.82) = 294 high, so the first card starts
    // at 348.
    void layoutSubviews() override
    {
        const double w = width();
        double y = 0;
        auto place = [&](QWidget* widget, double height) {
            ui::setFrame(widget, QRectF(0, y, w, height));
            y += height + cutPageSpacing;
        };
        place(title, cutPageFittedHeight(title, w));
        place(video, std::round(w * cutPageVideoAspect));
        for (QWidget* card : cards)
            place(card, cutPageFittedHeight(card, w));
    }
};

} // namespace

WelcomeCutView::WelcomeCutView(const YDDesignSystem::ComponentTheme& theme)
    : theme_(theme),
      video_(new PelloraUI::PelloraVideoFrameView(theme, 12)),
      cutting_(new PelloraUI::PelloraCuttingView(theme)),
      said_(new PelloraUI::PelloraLabel(theme, PelloraUI::PelloraType::Style::body, &YDDesignSystem::ColorTokens::textPrimary))
{
    said_->setNumberOfLines(0);
}

const std::array<QString, 3>& WelcomeCutView::fillers()
{
    static const std::array<QString, 3> words{QObject::tr("So, um— okay wait, again. "), QObject::tr("… "),
                                              QObject::tr(", uh,")};
    return words;
}

QString WelcomeCutView::rawLine()
{
    return QObject::tr("So, um— okay wait, again. If you’re bloated by 3pm, you need this. … I drink this debloat "
                       "powder, uh, every morning, and the bloat’s gone by lunch.");
}

QString WelcomeCutView::cleanLine()
{
    return QObject::tr("If you’re bloated by 3pm, you need this. I drink this debloat powder every morning, and the "
                       "bloat’s gone by lunch.");
}

// Each filler is searched from the start of the line, so its first occurrence is struck. Counts
// outside 0 to 3 are clamped. In the untranslated text one strike gives the range {0, 26}, the
// opening filler with its trailing space. Both texts are translated, so a translated filler has to
// appear word for word in the translated raw line.
PelloraUI::PelloraText WelcomeCutView::rawText(int strikes)
{
    const QString line = rawLine();
    std::vector<PelloraUI::TextRange> struck;
    const int count = std::clamp(strikes, 0, int(fillers().size()));
    for (int i = 0; i < count; ++i) {
        const QString& filler = fillers()[std::size_t(i)];
        const auto at = line.indexOf(filler);
        if (at >= 0)
            struck.push_back({int(at), int(filler.size())});
    }
    return PelloraUI::PelloraText(line, {}, std::move(struck));
}

// A progress of 0.39 gives one finished step, 0.4 gives two, and 1 gives all of them. The ready
// phase follows from the step count, not the progress, so it relies on there being more than two
// stages.
PelloraUI::PelloraCutting WelcomeCutView::cutting(double progress)
{
    const int stages = int(CutStage::steps(0).size());
    QString detail;
    int done = 0;
    if (progress < 0.4) {
        detail = QObject::tr("Getting the words");
        done = 1;
    } else if (progress < 1) {
        detail = QObject::tr("Picking your best lines");
        done = 2;
    } else {
        detail = QObject::tr("Ready");
        done = stages;
    }
    PelloraUI::PelloraCutting value(WelcomeSample::name(), WelcomeSample::name(), detail, progress, CutStage::steps(done));
    value.phase = done >= stages ? PelloraUI::PelloraCutting::Phase::ready() : PelloraUI::PelloraCutting::Phase::working();
    return value;
}

void WelcomeCutView::build()
{
    // stack_ doubles as the mark that the page is built, so a second call adds no second column.
    if (stack_)
        return;
    subscription_ = theme_.bindToView<ui::View>(
        this, [](ui::View* view, const YDDesignSystem::ThemeState& state) { view->setBackgroundColor(state.colors.background); });
    if (const auto picture = WelcomeSample::image(WelcomeStill::hook))
        video_->setImage(*picture);
    auto* title = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::title,
                                              &YDDesignSystem::ColorTokens::textPrimary);
    title->setText(WelcomeSample::name());
    auto* cuttingCard = new PelloraUI::PelloraCardView(theme_, PelloraUI::PelloraCardView::Style::plain, cutting_,
                                                       ui::EdgeInsets{0, 0, 0, 0});
    auto* saidCard = new PelloraUI::PelloraCardView(theme_, PelloraUI::PelloraCardView::Style::plain, said_,
                                                    PelloraUI::PelloraCardView::standardInsets());
    auto* column = new CutPageColumn(this);
    column->title = title;
    column->video = video_;
    column->cards = {cuttingCard, saidCard};
    for (QWidget* widget : {static_cast<QWidget*>(title), static_cast<QWidget*>(video_), static_cast<QWidget*>(cuttingCard),
                            static_cast<QWidget*>(saidCard)}) {
        widget->setParent(column);
        widget->show();
    }
    column->show();
    stack_ = column;
    setNeedsLayout();
}

void WelcomeCutView::layoutSubviews()
{
    // A layout pass can come before build(), when there is no column to place. The std::max calls
    // keep the size from going negative on a page smaller than its insets.
    if (stack_)
        ui::setFrame(stack_, QRectF(cutPageSideInset, cutPageTopInset, std::max(0.0, width() - 2 * cutPageSideInset),
                                    std::max(0.0, height() - cutPageTopInset)));
}

void WelcomeCutView::show(const WelcomeFrame& frame, bool animated)
{
    // Only these four values count as a change; when they all match, shown_ keeps the earlier
    // frame.
    if (shown_ && shown_->cut == frame.cut && shown_->strikes == frame.strikes && shown_->tidied == frame.tidied
        && shown_->seconds == frame.seconds)
        return;
    const std::optional<WelcomeFrame> previous = shown_;
    shown_ = frame;
    cutting_->show(cutting(frame.cut), {});
    video_->setLength(durationText(frame.seconds));

    // Progress or length can move while the line stays the same. Returning here keeps lineChanges_
    // from counting such frames and leaves the label alone.
    if (previous && previous->strikes == frame.strikes && previous->tidied == frame.tidied)
        return;
    const PelloraUI::PelloraText text = frame.tidied ? PelloraUI::PelloraText(cleanLine()) : rawText(frame.strikes);
    // Going from 1 to 2 strikes stays on the same side and swaps the text in place, while a change
    // of tidied may dissolve. The first frame has no previous one, so it may dissolve too.
    const bool sameSide = previous && previous->tidied == frame.tidied;
    ++lineChanges_;
    if (!animated || PelloraUI::PelloraMotion::isReduced() || sameSide) {
        said_->setValue(text);
        return;
    }
    ++dissolves_;
    // welcomeDissolve() runs the change before it returns, so the captured this isn't held past
    // the call.
    welcomeDissolve(said_, 0.25, [this, text] { said_->setValue(text); });
}

} // namespace Pellora
