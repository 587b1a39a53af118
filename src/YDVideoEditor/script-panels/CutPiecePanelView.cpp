/*
 * Shows why one line was cut from the video, how long it is and what was said, with buttons to
 * play it, keep it cut or restore it. makeContent turns cut footage into texts, and setContent
 * puts them in the labels and lets the panel enter, or hides it when given nothing. setUp must run
 * first, as it styles the views and connects the buttons. A press only goes out through onAction;
 * the panel changes neither the edit nor the playback itself. Measuring and placing share
 * layoutRows, which also leaves the box behind the words for draw to paint.
 */
#include "YDVideoEditor/script-panels/CutPiecePanelView.h"

#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/store/look/PanelEntrance.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LifeToken.h"

#include <QPainter>

namespace YDVideoEditor {

using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::LineKeptReason;
using YDVideoEditModel::ProjectLine;

// The child views get this panel as parent, so Qt deletes them with it. They have no look and no
// actions until setUp has run.
CutPiecePanelView::CutPiecePanelView(EditorTheme theme, QWidget* parent)
    : ui::View(parent), theme_(std::move(theme)), titleLabel_(new ui::Label(QString(), this)),
      lengthLabel_(new ui::Label(QString(), this)), whyLabel_(new ui::Label(QString(), this)),
      wordsLabel_(new ui::Label(QString(), this)), playButton_(new EditorButton(this)),
      keepButton_(new EditorButton(this)), restoreButton_(new EditorButton(this))
{
}

void CutPiecePanelView::setUp()
{
    const auto& colors = theme_.colors();
    const auto& radii = theme_.appearance.radii;
    const ui::TraitCollection traits = ui::TraitCollection::current();
    setBackgroundColor(colors.raised);
    setCornerRadius(radii.popup);
    setContinuousCorners(true);
    setLayerShadow(ui::Shadow{.color = colors.shadow.qColor(), .opacity = 0.4, .radius = 14, .offset = {0, 6}});
    setAccessibilityIdentifier(QStringLiteral("editor_cut_panel"));

    titleLabel_->setFont(theme_.weightedScaledFont(ui::TextStyle::headline, QFont::Bold, traits));
    titleLabel_->setTextColor(colors.textPrimary);
    // Zero lines means no limit: the title wraps, and layoutRows measures how high it becomes.
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::headline);
    titleLabel_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    lengthLabel_->setFont(theme_.monospacedDigitsFont(12, QFont::Normal));
    lengthLabel_->setTextColor(colors.textSecondary);
    whyLabel_->setFont(theme_.weightedScaledFont(ui::TextStyle::footnote, QFont::Normal, traits));
    whyLabel_->setTextColor(colors.textSecondary);
    whyLabel_->setNumberOfLines(0);
    whyLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    wordsLabel_->setFont(theme_.weightedScaledFont(ui::TextStyle::subheadline, QFont::Normal, traits));
    wordsLabel_->setTextColor(colors.textPrimary);
    wordsLabel_->setNumberOfLines(0);
    wordsLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::subheadline);

    EditorButton::Configuration play;
    play.background = colors.textPrimary.withAlphaComponent(0.12);
    play.foreground = colors.textPrimary;
    // A theme without a pill radius gets a full capsule, and the zero below is then just a filler.
    // With a pill radius of 8 the button has corners of 8 and is no capsule.
    play.capsule = !radii.pill;
    play.cornerRadius = radii.pill.value_or(0);
    play.imagePoints = 13;
    playButton_->setConfiguration(play);
    playButton_->setAccessibilityIdentifier(QStringLiteral("editor_cut_play"));

    const QFont answer = theme_.weightedScaledFont(ui::TextStyle::subheadline, QFont::DemiBold, traits);
    EditorButton::Configuration keep;
    keep.title = QStringLiteral("Keep it cut");
    keep.titleFont = answer;
    keep.titleLineBreak = EditorButton::Configuration::LineBreak::wordWrap;
    keep.background = colors.raisedHigh;
    keep.foreground = colors.textPrimary;
    keep.cornerRadius = radii.large;
    keep.insets = {.top = 8, .left = 12, .bottom = 8, .right = 12};
    keepButton_->setConfiguration(keep);
    keepButton_->setAccessibilityIdentifier(QStringLiteral("editor_cut_keep"));
    // Restore starts as a copy of the finished keep look and changes only title and colors. Font,
    // insets and corners stay equal, so keep must be complete before this line.
    EditorButton::Configuration restore = keep;
    restore.title = QStringLiteral("Restore");
    restore.background = colors.accent;
    restore.foreground = colors.onAccent;
    restoreButton_->setConfiguration(restore);
    restoreButton_->setAccessibilityIdentifier(QStringLiteral("editor_cut_restore"));

    // The watch is asked first, since the other tests already read through this. The content is
    // tested because the action carries the line's id.
    playButton_->setPrimaryAction([this, alive = ui::watch(this)] {
        if (alive && content_ && onAction)
            onAction(Action::play(content_->lineID));
    });
    // Keeping the cut names no line, so no content is needed here.
    keepButton_->setPrimaryAction([this, alive = ui::watch(this)] {
        if (alive && onAction)
            onAction(Action::keep());
    });
    restoreButton_->setPrimaryAction([this, alive = ui::watch(this)] {
        if (alive && content_ && onAction)
            onAction(Action::restore(content_->lineID));
    });
    // The play look above has no image yet; this call adds the icon and the spoken label. It must
    // follow setConfiguration because it builds on the look already set.
    setPlaying(false);
    // The panel starts transparent and hidden, and stays so until setContent gets its first
    // content.
    setAlpha(0);
    hide();
}

void CutPiecePanelView::setPlaying(bool playing)
{
    isPlaying_ = playing;
    // The present look is read, given a new image and set again, so colors and corners from setUp
    // survive. The button doesn't switch by itself on a press: whoever handles the action has to
    // call this.
    EditorButton::Configuration look = playButton_->configuration();
    const EditorIcon icon = playing ? EditorIcon::stop : EditorIcon::play;
    look.image = theme_.image(icon, 13, symbolName(icon), ui::SymbolWeight::semibold);
    playButton_->setConfiguration(look);
    playButton_->setAccessibilityLabel(playing ? QStringLiteral("Stop this cut") : QStringLiteral("Play this cut"));
}

void CutPiecePanelView::setContent(std::optional<Content> content)
{
    // Setting the same content again changes nothing: a playing cut keeps its stop icon and the
    // entrance doesn't run twice. Closing a closed panel ends here as well.
    if (content == content_)
        return;
    // This must be read before the content is replaced; afterwards nothing tells a first opening
    // from a change of line.
    const bool wasClosed = !content_;
    content_ = std::move(content);
    // Other content means another cut, so the button returns to play whatever it showed before.
    setPlaying(false);
    if (!content_) {
        // The name is the one given to enterPanel below. An entrance still running is stopped
        // first, as it could otherwise go on changing the panel after it has been hidden.
        ui::stopAnimation(this, "editor.cutPanel");
        setAlpha(0);
        hide();
        return;
    }
    titleLabel_->setText(content_->title);
    lengthLabel_->setText(content_->length);
    whyLabel_->setText(content_->why);
    wordsLabel_->setText(content_->words);
    // Set before the panel enters, because the layout looks at this button to choose between one
    // wide button and two half ones.
    restoreButton_->setVisible(content_->restorable);
    enterPanel(this, titleLabel_, wasClosed, "editor.cutPanel", shift_);
}

QString CutPiecePanelView::retakeSentence(const ProjectLine& line, const std::optional<ProjectLine>& keptTake,
                                          const QHash<QUuid, int>& order)
{
    // Without the kept take there is neither a reason nor a position to tell, so a general
    // sentence is used.
    if (!keptTake)
        return QStringLiteral("You said this line again. The auto edit kept the other take.");
    // This wording stands if the kept take has no recorded reason; a known reason replaces it.
    QString kept = QStringLiteral("the other take");
    if (keptTake->keptBecause) {
        switch (*keptTake->keptBecause) {
        case LineKeptReason::clearest:
            kept = QStringLiteral("the clearer take");
            break;
        case LineKeptReason::fewestFillers:
            kept = QStringLiteral("the take with fewer ums");
            break;
        case LineKeptReason::mostComplete:
            kept = QStringLiteral("the most complete take");
            break;
        case LineKeptReason::latest:
            kept = QStringLiteral("the last good take");
            break;
        }
    }
    // Both ids must be in the order, since QHash gives 0 for a missing key and that would pass for
    // a real position.
    if (order.contains(keptTake->id) && order.contains(line.id)) {
        // With the cut line at 4 and the kept take at 5 the sentence says "right after"; with the
        // cut line at 6 it says "earlier".
        const bool before = order.value(line.id) < order.value(keptTake->id);
        return QStringLiteral("You said this line again ") + (before ? QStringLiteral("right after") : QStringLiteral("earlier"))
               + QStringLiteral(". The auto edit kept ") + kept + QStringLiteral(".");
    }
    return QStringLiteral("You said this line again. The auto edit kept ") + kept + QStringLiteral(".");
}

CutPiecePanelView::Content CutPiecePanelView::makeContent(const YDVideoEditModel::CutFootage& footage,
                                                          const QStringList& words, const QHash<QUuid, int>& order)
{
    Content content;
    content.lineID = footage.line.id;
    const auto& removal = footage.removal;
    // A cut by the user is settled first, and the stored reason is read only for the others.
    if (removal.isByYou()) {
        content.title = QStringLiteral("You cut this line");
        content.why = QStringLiteral("You cut this line from the edit.");
    } else {
        switch (*removal.reason) {
        case LineCutReason::retake:
            content.title = QStringLiteral("Cut as a retake");
            content.why = retakeSentence(footage.line, removal.keptTake, order);
            break;
        case LineCutReason::offScript:
            content.title = QStringLiteral("Cut as off script");
            content.why = QStringLiteral("This wasn’t part of your script.");
            break;
        case LineCutReason::unclear:
            content.title = QStringLiteral("Cut as unclear");
            content.why = QStringLiteral("This was hard to make out, or a stray sound.");
            break;
        case LineCutReason::filler:
            content.title = QStringLiteral("Cut as a filler");
            content.why = QStringLiteral("A warm-up or cue before the line, not part of the video.");
            break;
        // A cue that asked for "logo" is quoted as “overlay logo”; without a recorded cue the
        // quote is just “overlay”.
        case LineCutReason::spokenOverlay: {
            const QString cue = footage.line.spokenOverlay
                                    ? QStringLiteral("overlay ") + footage.line.spokenOverlay->asked
                                    : QStringLiteral("overlay");
            content.title = QStringLiteral("Cut as an overlay cue");
            content.why = QStringLiteral("You said “") + cue
                          + QStringLiteral("” here to place an overlay. These words are never kept.");
            break;
        }
        }
    }
    content.length = secondsText(footage.duration());
    // The words are joined with single spaces inside curly quotes: "so" and "then" become “so
    // then”. An empty list leaves the bare quotes.
    content.words = QStringLiteral("“") + words.join(QLatin1Char(' ')) + QStringLiteral("”");
    // Only a spoken overlay cue can't be restored, which matches the sentence above that such
    // words are never kept.
    content.restorable = footage.line.cut != LineCutReason::spokenOverlay;
    return content;
}

// Works down the rows and returns the height needed; frames are set only if place is true. Using
// the same arithmetic for both keeps the measured height and the real layout equal. Margins are 16
// on each side, so a width of 390 leaves a column of 358.
double CutPiecePanelView::layoutRows(double width, bool place)
{
    const double column = std::max(0.0, width - 32);
    // The rows start below the grabber that draw paints, 8 from the top and 5 high, with a gap of
    // 10: at 23 when shift_ is 0.
    double y = 8 + 5 + 10 + shift_;
    const QSizeF length = lengthLabel_->sizeHint();
    // The length keeps its natural width and the title takes the rest. In a column of 358 a length
    // of 40 leaves 310 for the title, after a gap of 8.
    const double titleWidth = std::max(0.0, column - length.width() - 8);
    // The huge height stands for no limit, so the width alone decides how the text wraps.
    const double titleHeight = titleLabel_->sizeThatFits({titleWidth, 1e6}).height();
    if (place) {
        ui::setFrame(titleLabel_, QRectF(16, y, titleWidth, titleHeight));
        ui::setFrame(lengthLabel_, QRectF(16 + column - length.width(), y + 2, length.width(), length.height()));
    }
    y += std::max(titleHeight, double(length.height())) + 10;
    const double whyHeight = whyLabel_->sizeThatFits({column, 1e6}).height();
    if (place)
        ui::setFrame(whyLabel_, QRectF(16, y, column, whyHeight));
    y += whyHeight + 10;
    // The box has 12 inside each edge, the button takes 32 and the gap 10: a column of 358 leaves
    // 292 for the words.
    const double wordsWidth = std::max(0.0, column - 24 - 32 - 10);
    // The row is never lower than the play button. A single line of 18 still gives 32, and so a
    // box of 52, with button and text both centered on it.
    const double wordsHeight = std::max(32.0, wordsLabel_->sizeThatFits({wordsWidth, 1e6}).height());
    const QRectF box(16, y, column, wordsHeight + 20);
    if (place) {
        wordsBox_ = box;
        ui::setFrame(playButton_, QRectF(box.left() + 12, box.center().y() - 16, 32, 32));
        const double labelHeight = wordsLabel_->sizeThatFits({wordsWidth, 1e6}).height();
        ui::setFrame(wordsLabel_, QRectF(box.left() + 12 + 32 + 10, box.center().y() - labelHeight / 2, wordsWidth,
                                         labelHeight));
    }
    y = box.bottom() + 12;
    // isHidden tells the button's own state. isVisible would also be false while the panel itself
    // is hidden, and the height measured then would be that of one button.
    const bool both = !restoreButton_->isHidden();
    const double buttonWidth = both ? (column - 10) / 2 : column;
    // Both buttons share the greater height and are at least 46 high, so a title that wraps in one
    // makes the other grow too. In a column of 358 each is 174 wide.
    const double buttonHeight = std::max({46.0, keepButton_->sizeThatFits({buttonWidth, 1e6}).height(),
                                          both ? restoreButton_->sizeThatFits({buttonWidth, 1e6}).height() : 0.0});
    if (place) {
        ui::setFrame(keepButton_, QRectF(16, y, buttonWidth, buttonHeight));
        if (both)
            ui::setFrame(restoreButton_, QRectF(16 + buttonWidth + 10, y, buttonWidth, buttonHeight));
    }
    // The shift was added at the top and is taken off here, so the height is the same at any shift
    // and the panel doesn't change size while its rows move.
    return y + buttonHeight + 16 - shift_;
}

QSizeF CutPiecePanelView::sizeThatFits(const QSizeF& size) const
{
    // The cast is sound because with place false layoutRows writes no frame and leaves wordsBox_
    // as it is.
    return {size.width(), const_cast<CutPiecePanelView*>(this)->layoutRows(size.width(), false)};
}

void CutPiecePanelView::layoutSubviews() { layoutRows(width(), true); }

void CutPiecePanelView::draw(QPainter& painter)
{
    ui::View::draw(painter);
    const auto& colors = theme_.colors();
    painter.setPen(QPen(colors.hairline.qColor(), 1));
    painter.setBrush(Qt::NoBrush);
    const double radius = theme_.appearance.radii.popup;
    // The border is 1 wide and centered on its path, so the path is moved in by half of that to
    // keep the whole stroke inside the panel.
    painter.drawRoundedRect(QRectF(bounds()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.textPrimary.withAlphaComponent(0.24).qColor());
    // The grabber is 36 wide and centered: in a panel of 390 it runs from 177 to 213.
    painter.drawRoundedRect(QRectF(width() / 2 - 18, 8, 36, 5), 2.5, 2.5);
    painter.setBrush(colors.raisedHigh.qColor());
    const double box = theme_.appearance.radii.medium;
    // The box comes from the last real layout, so it always lies behind the words and the play
    // button as they were placed there.
    painter.drawRoundedRect(wordsBox_, box, box);
}

} // namespace YDVideoEditor
