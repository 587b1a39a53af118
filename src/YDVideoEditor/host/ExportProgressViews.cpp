/*
 * Shows an export while it runs and once it is done, with the texts and buttons both screens use.
 * Each view is made in two steps: the constructor creates the labels that receive text, and
 * setUpViews() styles them and adds the rest. ExportingView::update() then feeds in progress and
 * lays the view out again. In both views sizeThatFits() and layoutSubviews() add up the same
 * spacings separately, so a change to one needs the same change in the other.
 */
#include "YDVideoEditor/host/ExportProgressViews.h"

#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/host/EditorImageView.h"
#include "platform/ui/LifeToken.h"

#include <QPointer>
#include <cmath>

namespace YDVideoEditor {

QString exportStatusText(std::optional<int> secondsLeft)
{
    if (!secondsLeft)
        return QStringLiteral("Exporting…");
    // 61 seconds left reads "Exporting · 1:01 left".
    return QStringLiteral("Exporting · ") + clockText(*secondsLeft) + QStringLiteral(" left");
}

// Rounds to the nearest whole percent, so 0.426 reads "43%". The fraction must be finite, which
// update() ensures before calling.
QString percentText(double fraction) { return QString::number(std::lround(fraction * 100)) + QStringLiteral("%"); }

// Uses decimal units, 1000 to a step: 1,500,000 bytes read "2 MB" and 2,340,000,000 read "2.3 GB".
// From 10 of a large unit on, the decimal is dropped, so 12,300,000,000 bytes read "12 GB".
QString fileSizeText(std::int64_t bytes)
{
    if (bytes < 1000)
        return QString::number(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    static const char* units[] = {"KB", "MB", "GB", "TB", "PB"};
    double value = double(bytes) / 1000;
    int unit = 0;
    // Moves up slightly before 1000, so 999,950 bytes read "1 MB". The limit of 4 keeps the index
    // inside the five units, and larger sizes stay in PB.
    while (value >= 999.95 && unit < 4) {
        value /= 1000;
        ++unit;
    }
    // Whole kilobytes and megabytes; one decimal from gigabytes on, as file sizes read.
    const QString number = unit < 2 ? QString::number(std::llround(value))
                                    : QString::number(std::round(value * 10) / 10, 'f', value < 10 ? 1 : 0);
    return number + QStringLiteral(" ") + QString::fromLatin1(units[unit]);
}

EditorButton* makeExportButton(const QString& title, const QImage& image, const ui::Color& background,
                               const ui::Color& titleColor, const EditorTheme& theme, std::function<void()> action)
{
    // Created without a parent: the caller has to give it one, which then owns it, and show it.
    auto* button = new EditorButton();
    EditorButton::Configuration look;
    look.title = title;
    look.titleFont = theme.uiFont(15, QFont::DemiBold);
    look.image = image;
    look.imagePoints = image.isNull() ? 0 : 15;
    look.imagePadding = 6;
    look.cornerRadius = 10;
    look.background = background;
    look.foreground = titleColor;
    look.insets = ui::EdgeInsets{0, 12, 0, 12};
    button->setConfiguration(look);
    button->setAccessibilityLabel(title);
    if (action)
        button->addAction(ui::ControlEvent::primaryActionTriggered, std::move(action));
    // The views' layouts and height sums use the same 40 for their buttons.
    button->setFixedHeight(40);
    return button;
}

ExportingView::ExportingView(EditorTheme theme) : theme_(std::move(theme))
{
    // These exist from construction, so update() can set texts before setUpViews() has run; the
    // members created later are tested for null there.
    statusLabel_ = new ui::Label(QString(), this);
    percentLabel_ = new ui::Label(QString(), this);
    fileLabel_ = new ui::Label(QString(), this);
    detailLabel_ = new ui::Label(QString(), this);
    track_ = new ui::View(this);
    fill_ = new ui::View(track_);
}

void ExportingView::setUpViews()
{
    track_->setBackgroundColor(theme_.colors().raisedHigh);
    track_->setCornerRadius(3);
    track_->setIsAccessibilityElement(true);
    track_->setAccessibilityLabel(QStringLiteral("Export progress"));
    track_->setAccessibilityTraits(ui::AccessibilityTrait::updatesFrequently);
    fill_->setBackgroundColor(theme_.colors().accent);
    fill_->setCornerRadius(3);
    for (ui::Label* label : {statusLabel_, fileLabel_}) {
        label->setFont(theme_.uiFont(15, QFont::Normal));
        label->setTextColor(theme_.colors().textPrimary);
    }
    percentLabel_->setFont(theme_.monospacedDigitsFont(15, QFont::Normal));
    percentLabel_->setTextColor(theme_.colors().textSecondary);
    percentLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    detailLabel_->setFont(theme_.uiFont(15, QFont::Normal));
    detailLabel_->setTextColor(theme_.colors().textSecondary);
    hint_ = new ui::Label(QStringLiteral("Keep editing while it exports."), this);
    hint_->setFont(theme_.uiFont(13, QFont::Normal));
    hint_->setTextColor(theme_.colors().textSecondary);
    hint_->setNumberOfLines(0);
    card_ = new ui::View(this);
    card_->setBackgroundColor(theme_.colors().raised);
    card_->setCornerRadius(10);
    card_->setIsAccessibilityElement(true);
    // Inside the card the labels are placed in the card's coordinates. For accessibility the card
    // stands for both, with one joined label set in update().
    fileLabel_->setParent(card_);
    detailLabel_->setParent(card_);
    fileLabel_->setAccessibilityElementsHidden(true);
    cancel_ = makeExportButton(QStringLiteral("Cancel"), QImage(), theme_.colors().raised, theme_.colors().textPrimary,
                               theme_, [this, alive = ui::watch(this)] {
                                   // The token is tested before the view is touched, as the press
                                   // may arrive after the view is gone. The callback is read at
                                   // the press, so it can be set or replaced after set-up.
                                   if (alive && onCancel)
                                       onCancel();
                               });
    cancel_->setParent(this);
    // A child added to a parent that is already visible stays hidden until it is shown.
    cancel_->show();
    setHeightFollowsWidth();
    // Has to come last: it runs layoutSubviews(), which uses the card and the cancel button
    // without testing them.
    update(std::nullopt, QString(), QString(), 0);
}

// Returns true when the card appeared or disappeared, which is when the view's height changes for
// that reason and the owner needs to measure it again. Before setUpViews() there is no card and
// the result is false.
bool ExportingView::update(std::optional<int> secondsLeft, const QString& fileName, const QString& detail,
                           double fraction)
{
    // Reads the card's own hidden flag, because isVisible() would also be false whenever a parent
    // is not showing.
    const bool cardWas = card_ && !card_->isHidden();
    statusLabel_->setText(exportStatusText(secondsLeft));
    // Limits 1.2 to 1 and turns NaN or infinity into 0; std::clamp alone would let NaN through to
    // the bar's width and the percent text.
    fraction_ = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    percentLabel_->setText(percentText(fraction_));
    fileLabel_->setText(fileName);
    detailLabel_->setText(detail);
    if (card_) {
        card_->setVisible(!fileName.isEmpty());
        card_->setAccessibilityLabel(fileName + QStringLiteral(", ") + detail);
    }
    track_->setAccessibilityValue(percentText(fraction_));
    // The fill's width comes from the fraction, so new progress needs a new layout even at an
    // unchanged size.
    layoutSubviews();
    return card_ && cardWas != !card_->isHidden();
}

QSizeF ExportingView::sizeThatFits(const QSizeF& size) const
{
    const double w = size.width();
    // With a status line of 18 and a hint of 16 this gives 82, and the button makes it 122. A card
    // with a line of 18 adds 24 + 18 + 14 = 56, for 178.
    double h = 8 + 6 + 10 + statusLabel_->sizeThatFits(QSizeF(w, 1e6)).height() + 10
               + (hint_ ? hint_->sizeThatFits(QSizeF(w, 1e6)).height() : 0) + 14;
    if (card_ && !card_->isHidden())
        h += 24 + fileLabel_->sizeThatFits(QSizeF(w, 1e6)).height() + 14;
    return QSizeF(w, std::ceil(h + 40));
}

void ExportingView::layoutSubviews()
{
    // A layout may be asked for before setUpViews(); the hint stands for all the parts made there.
    if (!hint_)
        return;
    const double w = width();
    double y = 8;
    ui::setFrame(track_, QRectF(0, y, w, 6));
    ui::setFrame(fill_, QRectF(0, 0, w * fraction_, 6));
    y += 6 + 10;
    const double statusH = statusLabel_->sizeThatFits(QSizeF(w, 1e6)).height();
    const double percentW = percentLabel_->sizeThatFits(QSizeF(-1, 1e6)).width();
    // The percent text takes its width first and the status gets the rest less a gap of 10, held
    // at zero because a narrow view would make it negative.
    ui::setFrame(statusLabel_, QRectF(0, y, std::max(0.0, w - percentW - 10), statusH));
    ui::setFrame(percentLabel_, QRectF(w - percentW, y, percentW, statusH));
    y += statusH + 10;
    const double hintH = hint_->sizeThatFits(QSizeF(w, 1e6)).height();
    ui::setFrame(hint_, QRectF(0, y, w, hintH));
    y += hintH + 14;
    if (!card_->isHidden()) {
        const double lineH = fileLabel_->sizeThatFits(QSizeF(w, 1e6)).height();
        ui::setFrame(card_, QRectF(0, y, w, lineH + 24));
        const double detailW = detailLabel_->sizeThatFits(QSizeF(-1, 1e6)).width();
        ui::setFrame(detailLabel_, QRectF(w - 14 - detailW, 12, detailW, lineH));
        // Margins of 14 on both sides and a gap of 10 before the detail: at a width of 300 with a
        // detail of 60, the name runs from 14 to 216 and the detail starts at 226.
        ui::setFrame(fileLabel_, QRectF(14, 12, std::max(0.0, w - 28 - detailW - 10), lineH));
        y += lineH + 24 + 14;
    }
    ui::setFrame(cancel_, QRectF(0, y, w, 40));
}

ExportedView::ExportedView(EditorTheme theme) : theme_(std::move(theme)) { fileLabel_ = new ui::Label(QString(), this); }

void ExportedView::setUpViews()
{
    setAccessibilityIdentifier(QStringLiteral("editor.export.done"));
    auto* badge = new EditorImageView(this);
    badge->setImage(theme_.image(EditorIcon::done, 26, ui::SymbolWeight::bold, 2));
    badge->setTintColor(theme_.colors().onAccent);
    badge->setBackgroundColor(theme_.colors().accent);
    // Half of the 56-point side set in layoutSubviews(), which makes the badge a circle; change
    // both together.
    badge->setCornerRadius(28);
    badge_ = badge;
    title_ = new ui::Label(QStringLiteral("Exported"), this);
    title_->setFont(theme_.uiFont(17, QFont::Bold));
    title_->setTextColor(theme_.colors().textPrimary);
    title_->setAlignment(Qt::AlignHCenter);
    title_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    fileLabel_->setFont(theme_.uiFont(13, QFont::Normal));
    fileLabel_->setTextColor(theme_.colors().textSecondary);
    fileLabel_->setNumberOfLines(0);
    fileLabel_->setAlignment(Qt::AlignHCenter);
    show_ = makeExportButton(QStringLiteral("Show in folder"),
                             ui::systemSymbolImage(QStringLiteral("folder"), 15, ui::SymbolWeight::semibold),
                             theme_.colors().accent, theme_.colors().onAccent, theme_, [this, alive = ui::watch(this)] {
                                 if (alive && onShow)
                                     onShow();
                             });
    show_->setParent(this);
    show_->show();
    done_ = makeExportButton(QStringLiteral("Done"), QImage(), theme_.colors().raised, theme_.colors().textPrimary,
                             theme_, [this, alive = ui::watch(this)] {
                                 if (alive && onDone)
                                     onDone();
                             });
    done_->setParent(this);
    done_->setObjectName(QStringLiteral("editor.export.close"));
    done_->show();
    setHeightFollowsWidth();
}

QSizeF ExportedView::sizeThatFits(const QSizeF& size) const
{
    const double w = size.width();
    // A title of 20 and a file text of 16 give 222, which is where the lower button ends in
    // layoutSubviews().
    const double h = 56 + 12 + (title_ ? title_->sizeThatFits(QSizeF(w, 1e6)).height() : 0) + 12
                     + fileLabel_->sizeThatFits(QSizeF(w, 1e6)).height() + 18 + 40 + 8 + 40;
    return QSizeF(w, std::ceil(h));
}

void ExportedView::layoutSubviews()
{
    // The title is created in setUpViews(), so until then there is nothing to place.
    if (!title_)
        return;
    const double w = width();
    ui::setFrame(badge_, QRectF((w - 56) / 2, 0, 56, 56));
    double y = 56 + 12;
    const double titleH = title_->sizeThatFits(QSizeF(w, 1e6)).height();
    ui::setFrame(title_, QRectF(0, y, w, titleH));
    y += titleH + 12;
    const double fileH = fileLabel_->sizeThatFits(QSizeF(w, 1e6)).height();
    ui::setFrame(fileLabel_, QRectF(0, y, w, fileH));
    y += fileH + 18;
    ui::setFrame(show_, QRectF(0, y, w, 40));
    // 48 is the upper button's height of 40 plus a gap of 8.
    ui::setFrame(done_, QRectF(0, y + 48, w, 40));
}

} // namespace YDVideoEditor
