#include "YDVideoEditor/ScriptPanelViews.h"

#include "YDVideoEditor/EditorFormatting.h"
#include "YDVideoEditor/EditorImageView.h"
#include "YDVideoEditor/EditorPanelController.h"
#include "YDVideoEditor/EditorTextView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Gestures.h"

#include <QHash>
#include <QPainter>
#include <QSet>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::ScriptRow;
using YDVideoEditModel::TakeChoice;

namespace {

QString lineIDText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toLower(); }

QFont scaled(const EditorTheme& theme, ui::TextStyle style, QFont::Weight weight)
{
    return theme.weightedScaledFont(style, weight, ui::TraitCollection::current());
}

} // namespace

// MARK: - Content

std::optional<int> ScriptLineContent::takeIndex() const
{
    if (!takes)
        return std::nullopt;
    for (std::size_t i = 0; i < takes->takes.size(); ++i)
        if (takes->takes[i].id() == takes->playing.id())
            return int(i);
    return std::nullopt;
}

QString ScriptLineContent::spokenText() const
{
    QStringList texts;
    for (const auto& word : words)
        if (!playing || word.plays)
            texts << word.text;
    return texts.join(QLatin1Char(' '));
}

QString ScriptLineContent::accessibilityLabel() const
{
    QStringList parts;
    if (playing)
        parts << clockText(playing->lowerBound);
    parts << spokenText();
    if (chip)
        parts << QStringLiteral("Removed: ") + *chip;
    return parts.join(QStringLiteral(", "));
}

std::vector<ScriptLineContent::Piece> ScriptLineContent::linePieces() const
{
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool struck = !playing || !words[i].plays;
        if (i > 0) {
            const bool before = !playing || !words[i - 1].plays;
            pieces.push_back({QStringLiteral(" "), before && struck});
        }
        pieces.push_back({words[i].text, struck});
    }
    return pieces;
}

// MARK: - Take dots

TakeDotsView::TakeDotsView(int count, int current, EditorTheme theme, QWidget* parent)
    : ui::View(parent), count_(count), current_(current), theme_(std::move(theme))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setIsAccessibilityElement(false);
}

QSizeF TakeDotsView::sizeThatFits(const QSizeF&) const
{
    const double width = count_ > 0 ? (count_ - 1) * (6 + 5) + 16 : 0;
    return {width, 6};
}

void TakeDotsView::draw(QPainter& painter)
{
    double x = 0;
    for (int i = 0; i < count_; ++i) {
        const double width = i == current_ ? 16 : 6;
        const ui::Color color =
            i == current_ ? theme_.colors().accent : theme_.colors().textPrimary.withAlphaComponent(0.28);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color.qColor());
        painter.drawRoundedRect(QRectF(x, 0, width, 6), 3, 3);
        x += width + 5;
    }
}

// MARK: - Row

std::shared_ptr<const ScriptRowLook> ScriptRowLook::make(const EditorTheme& theme)
{
    auto look = std::make_shared<ScriptRowLook>();
    look->time = scaled(theme, ui::TextStyle::footnote, QFont::DemiBold);
    look->line = scaled(theme, ui::TextStyle::callout, QFont::Normal);
    look->currentLine = scaled(theme, ui::TextStyle::callout, QFont::DemiBold);
    look->chip = scaled(theme, ui::TextStyle::caption1, QFont::DemiBold);
    look->action = scaled(theme, ui::TextStyle::subheadline, QFont::DemiBold);
    look->cutIcon = theme.image(EditorIcon::split, 16, QStringLiteral("scissors"), ui::SymbolWeight::semibold);
    return look;
}

ScriptLineRow::ScriptLineRow(ScriptLineContent content, EditorTheme theme, QWidget* parent,
                             std::shared_ptr<const ScriptRowLook> look)
    : ui::Control(parent), content_(std::move(content)), theme_(std::move(theme)),
      look_(look ? std::move(look) : ScriptRowLook::make(theme_)), timeLabel_(new ui::Label(QString(), this)),
      lineLabel_(new EditorTextView(this))
{
}

void ScriptLineRow::configure(bool showsDivider)
{
    divider_ = showsDivider;
    const auto& colors = theme_.colors();
    setCornerRadius(theme_.appearance.radii.large);
    setContinuousCorners(true);
    addAction(ui::ControlEvent::touchUpInside, [this] { sendActions(ui::ControlEvent::primaryActionTriggered); });
    setPrimaryAction([this] { callOut(onTap); });

    timeLabel_->setText(content_.playing ? clockText(content_.playing->lowerBound) : QString());
    timeLabel_->setFont(look_->time);
    timeLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    timeLabel_->setTextColor(colors.accent);
    lineLabel_->setNumberOfLines(0);

    if (content_.chip) {
        chipLabel_ = new ui::Label(*content_.chip, this);
        chipLabel_->setFont(look_->chip);
        chipLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::caption1);
        chipLabel_->setNumberOfLines(0);
        ui::Color text = colors.textSecondary;
        if (content_.chipStyle == ScriptChipStyle::overlay)
            text = colors.accent;
        else if (content_.chipStyle == ScriptChipStyle::noOverlay)
            text = colors.warning;
        chipLabel_->setTextColor(text);
    }
    if (content_.takes) {
        if (const auto index = content_.takeIndex()) {
            dots_ = new TakeDotsView(int(content_.takes->takes.size()), *index, theme_, this);
            pan_ = new ui::PanGestureRecognizer(this);
            pan_->action = [this](ui::GestureRecognizer& recognizer) { handlePan(recognizer); };
        }
    }
    trailing_ = makeTrailing();
    for (QWidget* child : std::initializer_list<QWidget*>{timeLabel_, lineLabel_, chipLabel_, dots_, trailing_})
        if (child)
            child->setAttribute(Qt::WA_TransparentForMouseEvents);

    setIsAccessibilityElement(true);
    ui::AccessibilityTraits traits = content_.action == ScriptRowAction::noAction
                                         ? ui::AccessibilityTraits(ui::AccessibilityTrait::staticText)
                                         : ui::AccessibilityTraits(ui::AccessibilityTrait::button);
    if (content_.takes)
        traits |= ui::AccessibilityTrait::adjustable;
    setAccessibilityTraits(traits);
    setAccessibilityIdentifier(QStringLiteral("script.row.") + lineIDText(content_.id));
    setAccessibilityLabel(content_.accessibilityLabel());
    switch (content_.action) {
    case ScriptRowAction::cut:
        setAccessibilityHint(QStringLiteral("Cuts this line"));
        break;
    case ScriptRowAction::restore:
        setAccessibilityHint(QStringLiteral("Brings this line back"));
        break;
    case ScriptRowAction::addOverlay:
        setAccessibilityHint(QStringLiteral("Add an overlay here"));
        break;
    case ScriptRowAction::noAction:
        break;
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, content_.action == ScriptRowAction::noAction);
    setCurrent(false);
}

QWidget* ScriptLineRow::makeTrailing()
{
    const auto& colors = theme_.colors();
    switch (content_.action) {
    case ScriptRowAction::cut: {
        auto* image = new EditorImageView(this);
        image->setImage(look_->cutIcon);
        image->setTintColor(colors.textTertiary);
        return image;
    }
    case ScriptRowAction::restore:
    case ScriptRowAction::addOverlay: {
        auto* label = new ui::Label(
            content_.action == ScriptRowAction::restore ? QStringLiteral("Restore") : QStringLiteral("Add"), this);
        label->setFont(look_->action);
        label->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::subheadline);
        label->setTextColor(colors.accent);
        return label;
    }
    case ScriptRowAction::noAction:
        break;
    }
    return nullptr;
}

void ScriptLineRow::setLineFont()
{
    const QFont base = isCurrent_ ? look_->currentLine : look_->line;
    QFont struck = base;
    struck.setStrikeOut(true);
    const auto& colors = theme_.colors();
    std::vector<EditorTextView::Run> runs;
    for (const auto& piece : content_.linePieces())
        runs.push_back({piece.text, piece.struck ? struck : base, piece.struck ? colors.textTertiary : colors.textPrimary});
    lineLabel_->setRuns(std::move(runs));
}

void ScriptLineRow::setCurrent(bool current)
{
    isCurrent_ = current;
    setBackgroundColor(current ? theme_.colors().raised : ui::Color::clear());
    setLineFont();
    QStringList value;
    if (const auto take = takeText())
        value << *take;
    if (current)
        value << QStringLiteral("At the playhead");
    setAccessibilityValue(value.join(QStringLiteral(", ")));
    setNeedsLayout();
    update();
}

std::optional<QString> ScriptLineRow::takeText() const
{
    const auto index = content_.takeIndex();
    if (!content_.takes || !index)
        return std::nullopt;
    return QStringLiteral("Take %1 of %2").arg(*index + 1).arg(content_.takes->takes.size());
}

std::optional<QUuid> ScriptLineRow::neighbourTake(int step) const
{
    const auto index = content_.takeIndex();
    if (!content_.takes || !index)
        return std::nullopt;
    const int next = *index + step;
    if (next < 0 || next >= int(content_.takes->takes.size()))
        return std::nullopt;
    return content_.takes->takes[std::size_t(next)].id();
}

std::optional<int> ScriptLineRow::swipeStep(double x, double v, double width)
{
    const bool far = std::abs(x) > 0.3 * width;
    const bool fling = std::abs(v) > 600 && std::abs(x) > 12 && ((v < 0) == (x < 0));
    if (!far && !fling)
        return std::nullopt;
    return x < 0 ? 1 : -1;
}

void ScriptLineRow::stepTake(int step)
{
    if (const auto take = neighbourTake(step)) {
        std::function<void(const QUuid&)> swipe = onSwipe;
        callOut([swipe, id = *take] {
            if (swipe)
                swipe(id);
        });
    } else if (theme_.haptics) {
        theme_.haptics->play(YDVideoEditorCore::VideoFeel::limit);
    }
}

bool ScriptLineRow::accessibilityActivate()
{
    if (content_.action == ScriptRowAction::noAction)
        return false;
    sendActions(ui::ControlEvent::primaryActionTriggered);
    return true;
}

void ScriptLineRow::handlePan(ui::GestureRecognizer& recognizer)
{
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    switch (pan.state()) {
    case ui::GestureRecognizer::State::began:
        // Only a sideways drag swipes; a mostly vertical one belongs to the scroll.
        if (std::abs(pan.velocity().y()) > std::abs(pan.velocity().x())
            && std::abs(pan.translation().y()) > std::abs(pan.translation().x())) {
            panCancelled();
            return;
        }
        panChanged(pan.translation().x());
        break;
    case ui::GestureRecognizer::State::changed:
        panChanged(pan.translation().x());
        break;
    case ui::GestureRecognizer::State::ended:
        panEnded(pan.translation().x(), pan.velocity().x());
        break;
    case ui::GestureRecognizer::State::cancelled:
    case ui::GestureRecognizer::State::failed:
        panCancelled();
        break;
    case ui::GestureRecognizer::State::possible:
        break;
    }
}

void ScriptLineRow::panChanged(double x)
{
    setHighlighted(false);
    const bool hasTarget = neighbourTake(x < 0 ? 1 : -1).has_value();
    bodyOffset_ = hasTarget ? x : x * 0.25;
    setNeedsLayout();
}

void ScriptLineRow::panEnded(double x, double v)
{
    std::function<void(const QUuid&)> swipe = onSwipe;
    if (const auto step = swipeStep(x, v, width()))
        if (const auto take = neighbourTake(*step))
            // The swap rebuilds the rows: this row may be gone when the callback returns.
            if (!callOut([swipe, id = *take] {
                    if (swipe)
                        swipe(id);
                }))
                return;
    springBack();
}

void ScriptLineRow::panCancelled() { springBack(); }

void ScriptLineRow::springBack()
{
    if (ui::isReduceMotionEnabled()) {
        bodyOffset_ = 0;
        setNeedsLayout();
        return;
    }
    ui::animate(this, "script.swipe", ui::Animation{.duration = 0.3}, [this, from = bodyOffset_](double t) {
        bodyOffset_ = ui::lerp(from, 0, t);
        setNeedsLayout();
    });
}

QSizeF ScriptLineRow::sizeThatFits(const QSizeF& size) const
{
    const double time = std::max(42.0, double(timeLabel_->sizeHint().width()));
    const double trailing = trailing_ ? trailing_->sizeHint().width() + 10 : 0;
    const double body = std::max(0.0, size.width() - 16 - time - 10 - trailing);
    double height = lineLabel_->sizeThatFits({body, 1e6}).height();
    if (chipLabel_)
        height += 4 + chipLabel_->sizeThatFits({body - 16, 1e6}).height() + 4;
    if (dots_)
        height += 8 + 6;
    return {size.width(), std::max(44.0, height + 18)};
}

void ScriptLineRow::layoutSubviews()
{
    const double w = width();
    const double h = height();
    const double time = std::max(42.0, double(timeLabel_->sizeHint().width()));
    const QSizeF trailingSize = trailing_ ? QSizeF(trailing_->sizeHint()) : QSizeF();
    const double trailing = trailing_ ? trailingSize.width() + 10 : 0;
    const double bodyWidth = std::max(0.0, w - 16 - time - 10 - trailing);
    double bodyHeight = lineLabel_->sizeThatFits({bodyWidth, 1e6}).height();
    const double chipHeight = chipLabel_ ? chipLabel_->sizeThatFits({bodyWidth - 16, 1e6}).height() : 0;
    if (chipLabel_)
        bodyHeight += 4 + chipHeight + 4;
    if (dots_)
        bodyHeight += 8 + 6;
    const double alpha = isHighlighted() ? 0.5 : 1;
    const double top = (h - bodyHeight) / 2;
    const double timeHeight = timeLabel_->sizeHint().height();
    ui::setFrame(timeLabel_, QRectF(8, (h - timeHeight) / 2, time, timeHeight));
    const double x = 8 + time + 10 + bodyOffset_;
    double y = top;
    const double lineHeight = lineLabel_->sizeThatFits({bodyWidth, 1e6}).height();
    ui::setFrame(lineLabel_, QRectF(x, y, bodyWidth, lineHeight));
    y += lineHeight;
    if (chipLabel_) {
        const QSizeF chip = chipLabel_->sizeThatFits({bodyWidth - 16, 1e6});
        ui::setFrame(chipLabel_, QRectF(x + 8, y + 4 + 2, std::min(chip.width(), bodyWidth - 16), chipHeight));
        y += 4 + chipHeight + 4;
    }
    if (dots_) {
        const QSizeF dots = dots_->sizeThatFits({bodyWidth, 6});
        ui::setFrame(dots_, QRectF(x, y + 8, dots.width(), 6));
    }
    if (trailing_)
        ui::setFrame(trailing_, QRectF(w - 8 - trailingSize.width(), (h - trailingSize.height()) / 2,
                                       trailingSize.width(), trailingSize.height()));
    for (QWidget* child : std::initializer_list<QWidget*>{timeLabel_, lineLabel_, chipLabel_, dots_, trailing_})
        if (auto* view = dynamic_cast<ui::View*>(child))
            view->setAlpha(alpha);
}

void ScriptLineRow::draw(QPainter& painter)
{
    ui::Control::draw(painter);
    const auto& colors = theme_.colors();
    if (chipLabel_) {
        ui::Color background = colors.raisedHigh;
        if (content_.chipStyle == ScriptChipStyle::overlay)
            background = colors.accent.withAlphaComponent(0.18);
        else if (content_.chipStyle == ScriptChipStyle::noOverlay)
            background = colors.warning.withAlphaComponent(0.18);
        const QRectF chip = chipLabel_->geometry().adjusted(-8, -2, 8, 2);
        const double radius = theme_.appearance.radii.cutReason;
        painter.setPen(Qt::NoPen);
        painter.setBrush(background.qColor());
        painter.drawRoundedRect(chip, radius, radius);
    }
    if (divider_)
        painter.fillRect(QRectF(8, 0, width() - 16, 0.5), colors.hairline.qColor());
}

void ScriptLineRow::stateDidChange()
{
    setNeedsLayout();
    update();
}

// MARK: - Panel state

ScriptPanelContent::ScriptPanelContent(EditorTheme theme, OverlayName overlayName)
    : theme_(std::move(theme)), look_(ScriptRowLook::make(theme_)), overlayName_(std::move(overlayName))
{
}

std::vector<ScriptLineContent> ScriptPanelContent::makeContents(const EditProject& project,
                                                                const OverlayName& overlayName,
                                                                const std::vector<TakeChoice>& choices)
{
    QHash<QUuid, TakeChoice> choiceByLine;
    QSet<QUuid> hidden;
    for (const auto& choice : choices) {
        choiceByLine.insert(choice.line, choice);
        for (const auto& take : choice.takes)
            if (!take.plays)
                for (const auto& line : take.lines)
                    hidden.insert(line.id);
    }
    QHash<QUuid, int> order;
    for (int i = 0; i < int(project.lines.size()); ++i)
        if (!order.contains(project.lines[std::size_t(i)].id))
            order.insert(project.lines[std::size_t(i)].id, i);

    std::vector<ScriptLineContent> contents;
    for (const ScriptRow& row : YDVideoEditModel::scriptRows(project)) {
        if (hidden.contains(row.id()))
            continue;
        ScriptLineContent content;
        content.id = row.id();
        content.words = row.words;
        if (choiceByLine.contains(row.id()))
            content.takes = choiceByLine.value(row.id());
        if (row.state.isKept()) {
            content.playing = row.state.playing;
            content.action = ScriptRowAction::cut;
        } else {
            content.action = ScriptRowAction::restore;
            const auto& removal = *row.state.removal;
            if (removal.isByYou()) {
                content.chip = QStringLiteral("You cut this");
            } else {
                switch (*removal.reason) {
                case LineCutReason::offScript:
                    content.chip = QStringLiteral("Off script");
                    break;
                case LineCutReason::retake:
                    if (removal.keptTake && order.contains(removal.keptTake->id) && order.contains(row.id()))
                        content.chip = order.value(row.id()) < order.value(removal.keptTake->id)
                                           ? QStringLiteral("Retake · a later take is kept")
                                           : QStringLiteral("Retake · an earlier take is kept");
                    else
                        content.chip = QStringLiteral("Retake");
                    break;
                case LineCutReason::unclear:
                    content.chip = QStringLiteral("Unclear");
                    break;
                case LineCutReason::filler:
                    content.chip = QStringLiteral("Warm-up");
                    break;
                case LineCutReason::spokenOverlay: {
                    const auto& spoken = row.line.spokenOverlay;
                    if (!spoken) {
                        content.chip = QStringLiteral("Spoken overlay");
                        content.action = ScriptRowAction::noAction;
                    } else if (!spoken->overlay) {
                        content.chip = QStringLiteral("No overlay matched “") + spoken->asked + QStringLiteral("”");
                        content.chipStyle = ScriptChipStyle::noOverlay;
                        content.action = ScriptRowAction::addOverlay;
                    } else {
                        const auto name = overlayName ? overlayName(*spoken->overlay) : std::nullopt;
                        content.chip = QStringLiteral("Spoken overlay · ") + name.value_or(spoken->asked);
                        content.chipStyle = ScriptChipStyle::overlay;
                        content.action = ScriptRowAction::noAction;
                    }
                    break;
                }
                }
            }
        }
        contents.push_back(std::move(content));
    }
    return contents;
}

QString ScriptPanelContent::subtitle(const EditProject& project)
{
    const QString hint = QStringLiteral("Tap a line to cut it or bring it back.");
    if (const auto summary = YDVideoEditModel::cutSummary(project))
        return *summary + QStringLiteral(".\n") + hint;
    return hint;
}

std::optional<int> ScriptPanelContent::currentIndex(const std::vector<ScriptLineContent>& contents, double t)
{
    std::optional<int> first;
    std::optional<int> lastStarted;
    std::optional<int> containing;
    for (int i = 0; i < int(contents.size()); ++i) {
        const auto& playing = contents[std::size_t(i)].playing;
        if (!playing)
            continue;
        if (!first)
            first = i;
        if (playing->lowerBound <= t) {
            lastStarted = i;
            if (t <= playing->upperBound)
                containing = i; // later started spans win, as walking backwards would
        }
    }
    if (containing)
        return containing;
    if (lastStarted)
        return lastStarted;
    return first;
}

bool ScriptPanelContent::update(const EditProject& project, const std::vector<TakeChoice>& choices, double time)
{
    std::vector<ScriptLineContent> fresh = makeContents(project, overlayName_, choices);
    const QString newSubtitle = subtitle(project);
    if (fresh == contents_ && panel && panel->subtitle() == std::optional(newSubtitle)) {
        setCurrent(time);
        return false;
    }
    contents_ = std::move(fresh);
    rows_.clear();
    std::vector<QWidget*> views;
    for (int i = 0; i < int(contents_.size()); ++i) {
        ScriptLineRow* row = makeRow(i, contents_[std::size_t(i)]);
        rows_.push_back(row);
        views.push_back(row);
    }
    currentID_.reset();
    if (panel) {
        panel->setRows(std::move(views));
        panel->setSubtitle(newSubtitle);
    } else {
        for (QWidget* view : views)
            delete view;
        rows_.clear();
    }
    setCurrent(time);
    return true;
}

ScriptLineRow* ScriptPanelContent::setCurrent(double time)
{
    const auto index = currentIndex(contents_, time);
    const std::optional<QUuid> id = index ? std::optional(contents_[std::size_t(*index)].id) : std::nullopt;
    if (id == currentID_)
        return nullptr;
    currentID_ = id;
    for (const auto& row : rows_)
        if (row && (row->content().id == id) != row->isCurrent())
            row->setCurrent(row->content().id == id);
    if (!index || std::size_t(*index) >= rows_.size())
        return nullptr;
    return rows_[std::size_t(*index)];
}

void ScriptPanelContent::scrollToCurrent()
{
    if (!currentID_ || !panel)
        return;
    if (ScriptLineRow* row = rowFor(*currentID_))
        panel->scrollToReveal(row);
}

ScriptLineRow* ScriptPanelContent::rowFor(const QUuid& lineID) const
{
    for (const auto& row : rows_)
        if (row && row->content().id == lineID)
            return row;
    return nullptr;
}

ScriptLineRow* ScriptPanelContent::makeRow(int position, const ScriptLineContent& content)
{
    auto* row = new ScriptLineRow(content, theme_, nullptr, look_);
    row->configure(position > 0);
    std::weak_ptr<bool> alive = alive_;
    row->onTap = [this, alive, content] {
        if (alive.lock())
            rowTapped(content);
    };
    if (content.takes) {
        const QUuid choice = content.takes->id;
        row->onSwipe = [this, alive, choice](const QUuid& take) {
            if (alive.lock() && onSwipe)
                onSwipe(choice, take);
        };
    }
    return row;
}

void ScriptPanelContent::rowTapped(const ScriptLineContent& content)
{
    switch (content.action) {
    case ScriptRowAction::cut:
    case ScriptRowAction::restore:
        if (onToggle)
            onToggle(content.id);
        break;
    case ScriptRowAction::addOverlay:
        if (onAddOverlay)
            onAddOverlay(content.id);
        break;
    case ScriptRowAction::noAction:
        break;
    }
}

} // namespace YDVideoEditor
