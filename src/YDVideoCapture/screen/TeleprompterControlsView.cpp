/*
 * Shows the teleprompter's controls in one row: a voice button, the speed group, a divider and two
 * text size buttons. Taps leave through onVoice and onStep and change nothing here, so a new value
 * shows once the owner passes it to update(). That method keeps the voice state in voiceShown_ and
 * has applyVoiceLayout() fade the speed group in or out. Sizing and layout both walk items(), so a
 * width changed in one must change in the other.
 */
#include "YDVideoCapture/screen/TeleprompterControlsView.h"

#include "YDVideoCapture/views/Motion.h"

#include <algorithm>
#include <cmath>

namespace YDVideoCapture {

namespace {
constexpr double kControlSide = 44;
constexpr double kEdge = 4;
// A floor, not a fixed width: shorter speeds leave the neighbours in place, while wider text still
// gets the room it needs.
constexpr double kSpeedWidth = 62;
} // namespace

TeleprompterControlsView::TeleprompterControlsView(QWidget* parent)
    : ui::View(parent),
      theme_(RecordingTheme::placeholderTheme()),
      voice_(new LookButton(this)),
      slower_(new LookButton(this)),
      speedLabel_(new ui::Label({}, this)),
      faster_(new LookButton(this)),
      divider_(new ui::View(this)),
      smaller_(new LookButton(this)),
      larger_(new LookButton(this))
{
    voice_->setPrimaryAction([this] { onVoice.send(); });
    slower_->setPrimaryAction([this] { onStep.send(TeleprompterStep::slower); });
    faster_->setPrimaryAction([this] { onStep.send(TeleprompterStep::faster); });
    smaller_->setPrimaryAction([this] { onStep.send(TeleprompterStep::smaller); });
    larger_->setPrimaryAction([this] { onStep.send(TeleprompterStep::larger); });
}

// Callers give either an icon or a title, and the part left out keeps its default. titleSize is
// read with a title alone, which is why the icon buttons pass 0. Insets of 6 leave a 32 point
// background in a 44 point button.
ButtonLook TeleprompterControlsView::stepLook(std::optional<RecordingIcon> icon, const QString& title, double titleSize) const
{
    ButtonLook look{.foreground = Qt::white, .background = QColor::fromRgbF(1, 1, 1, 0.16f), .capsule = true,
                    .backgroundInsets = {6, 6, 6, 6}};
    if (icon)
        look.image = theme_.icon(*icon, 15, ui::SymbolWeight::bold);
    if (!title.isEmpty()) {
        look.title = title;
        look.font = ui::systemFont(titleSize, QFont::Bold);
    }
    return look;
}

void TeleprompterControlsView::setUp(const RecordingTheme& theme)
{
    // Stored before the looks are built, because stepLook() takes its icons from theme_.
    theme_ = theme;
    setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.55f));
    voice_->setAccessibilityLabel(QStringLiteral("Voice"));
    voice_->setAccessibilityIdentifier(QStringLiteral("recording.teleprompter.voice"));
    // Stays hidden until update() brings a voice state, in step with an empty voiceShown_.
    voice_->setHidden(true);
    slower_->setLook(stepLook(RecordingIcon::slower, {}, 0));
    slower_->setAccessibilityLabel(QStringLiteral("Slower"));
    slower_->setAccessibilityIdentifier(QStringLiteral("recording.teleprompter.slower"));
    faster_->setLook(stepLook(RecordingIcon::faster, {}, 0));
    faster_->setAccessibilityLabel(QStringLiteral("Faster"));
    faster_->setAccessibilityIdentifier(QStringLiteral("recording.teleprompter.faster"));
    smaller_->setLook(stepLook(std::nullopt, QStringLiteral("A"), 15));
    smaller_->setAccessibilityLabel(QStringLiteral("Smaller text"));
    smaller_->setAccessibilityIdentifier(QStringLiteral("recording.teleprompter.smaller"));
    larger_->setLook(stepLook(std::nullopt, QStringLiteral("A"), 22));
    larger_->setAccessibilityLabel(QStringLiteral("Larger text"));
    larger_->setAccessibilityIdentifier(QStringLiteral("recording.teleprompter.larger"));
    QFont font = ui::systemFont(16, QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    speedLabel_->setFont(font);
    speedLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::callout);
    speedLabel_->setTextColor(Qt::white);
    speedLabel_->setAlignment(Qt::AlignCenter);
    speedLabel_->setAccessibilityLabel(QStringLiteral("Reading speed"));
    divider_->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.25f));
    setNeedsLayout();
}

// On gets dark text on the lit colour, and the other states share white on a faint background.
// Getting ready adds the activity sign; unavailable looks like off here and is told apart by the
// alpha that update() sets.
ButtonLook TeleprompterControlsView::voiceLook(VoiceSwitch state) const
{
    const bool on = state == VoiceSwitch::on;
    return ButtonLook{.image = ui::systemSymbolImage(QStringLiteral("waveform"), 13, ui::SymbolWeight::semibold),
                      .title = QStringLiteral("Voice"),
                      .font = ui::systemFont(14, QFont::DemiBold),
                      .foreground = on ? QColor::fromRgbF(0.067f, 0.067f, 0.067f) : QColor(Qt::white),
                      .background = on ? theme_.appearance.lit : QColor::fromRgbF(1, 1, 1, 0.16f),
                      .capsule = true,
                      .backgroundInsets = {6, 4, 6, 4},
                      .contentInsets = {0, 13, 0, 15},
                      .imagePadding = 5,
                      .showsActivity = state == VoiceSwitch::gettingReady};
}

void TeleprompterControlsView::update(const TeleprompterSettings& settings, std::optional<VoiceSwitch> voice, bool animated)
{
    // A speed of 1.5 shows as "1.5×" and is read out as "1.5 times".
    speedLabel_->setText(QString::asprintf("%.1f", settings.speed) + QChar(0x00D7));
    speedLabel_->setAccessibilityValue(QString::asprintf("%.1f", settings.speed) + QStringLiteral(" times"));
    // applying() gives no value when the step cannot be taken, and that disables the button.
    slower_->setEnabled(settings.applying(TeleprompterStep::slower).has_value());
    faster_->setEnabled(settings.applying(TeleprompterStep::faster).has_value());
    smaller_->setEnabled(settings.applying(TeleprompterStep::smaller).has_value());
    larger_->setEnabled(settings.textSize < 44);
    for (LookButton* button : {slower_, faster_, smaller_, larger_})
        button->setAlpha(button->isEnabled() ? 1 : 0.4);

    bool speedShown = true;
    if (!voice) {
        // No voice before and none now: the layout stands, so a change of speed or text size ends
        // here.
        if (!voiceShown_)
            return;
        voiceShown_.reset();
    } else {
        // An unchanged state stops here too, so repeated updates neither lay out again nor start
        // another fade.
        if (voiceShown_ == voice)
            return;
        voiceShown_ = voice;
        voice_->setLook(voiceLook(*voice));
        voice_->setAlpha(*voice == VoiceSwitch::unavailable ? 0.38 : 1);
        // Indexed by the enum's number: the strings must keep the order of VoiceSwitch, and a new
        // state needs its own string.
        static const char* const values[] = {"On", "Off", "Getting ready", "Not available for this script"};
        voice_->setAccessibilityValue(QString::fromLatin1(values[int(*voice)]));
        speedShown = *voice != VoiceSwitch::on;
    }
    // From off to getting ready the group stays shown, so there is nothing to fade and the end
    // state is applied at once. From on to off it is hidden but wanted, which starts the fade.
    const bool matches = slower_->isHidden() == !speedShown;
    if (!animated || matches || ui::isReduceMotionEnabled()) {
        applyVoiceLayout(speedShown, speedShown ? 1 : 0);
        return;
    }
    // t runs forward both ways, so hiding turns it round: at t 0.25 the alpha is 0.75. The last
    // handler sets the exact end value whatever its flag says, since the group is hidden only at
    // alpha 0.
    ui::animate(this, "voiceLayout", curveAnimation(0.32, ui::TimingCurve::easeInOut(), QStringLiteral("teleprompter.voice")),
                [this, speedShown](double t) { applyVoiceLayout(speedShown, speedShown ? t : 1 - t); },
                [this, speedShown](bool) { applyVoiceLayout(speedShown, speedShown ? 1 : 0); });
}

void TeleprompterControlsView::applyVoiceLayout(bool speedShown, double alpha)
{
    if (voice_->isHidden() != !voiceShown_)
        voice_->setHidden(!voiceShown_);
    // Fading out, the group stays until the end; fading in, it shows from the start.
    const bool hidden = !speedShown && alpha <= 0;
    // The cast to ui::View below is unchecked, so a widget added to this list must be one.
    for (QWidget* view : {static_cast<QWidget*>(slower_), static_cast<QWidget*>(speedLabel_), static_cast<QWidget*>(faster_)}) {
        if (view->isHidden() != hidden)
            view->setHidden(hidden);
        static_cast<ui::View*>(view)->setAlpha(view == slower_ || view == faster_ ? std::min(alpha, slower_->isEnabled() ? 1.0 : 0.4) : alpha);
    }
    // The gap after the voice button is 2 before the slower button and 8 before the divider. It
    // switches on the first step of a fade, while the group gives up its width on the last.
    afterVoice_ = speedShown ? 2 : 8;
    // The parent goes first, so that a new frame from it is in place before the children are laid
    // out inside.
    if (auto* parent = dynamic_cast<ui::View*>(parentWidget())) {
        parent->setNeedsLayout();
        parent->layoutIfNeeded();
    }
    setNeedsLayout();
    layoutIfNeeded();
}

std::vector<QWidget*> TeleprompterControlsView::items() const
{
    std::vector<QWidget*> views{voice_, slower_, speedLabel_, faster_, divider_, smaller_, larger_};
    // isHidden() tells what was hidden on purpose. isVisible() would also be false for each child
    // while the bar itself is not on screen, and the bar would measure as empty.
    std::erase_if(views, [](QWidget* view) { return view->isHidden(); });
    return views;
}

// Without the voice button and with a speed no wider than 62, the width is 4 + 44 + 62 + 44 + 13 +
// 44 + 44 + 4 = 259.
QSizeF TeleprompterControlsView::sizeThatFits(const QSizeF&) const
{
    double width = kEdge;
    for (QWidget* view : items()) {
        if (view == voice_)
            width += voice_->sizeThatFits({}).width() + 8 + afterVoice_;
        else if (view == speedLabel_)
            width += std::max(kSpeedWidth, speedLabel_->textSize(-1).width());
        else if (view == divider_)
            width += 1 + 6 + 6;
        else
            width += kControlSide;
    }
    // As tall as the controls, or as the speed where a large text size makes it taller.
    double tall = kControlSide;
    if (!speedLabel_->isHidden())
        tall = std::max(tall, std::ceil(speedLabel_->textSize(-1).height()));
    return {width + kEdge, tall};
}

void TeleprompterControlsView::layoutSubviews()
{
    // Half the height rounds the ends fully, also when large text makes the bar taller.
    setCornerRadius(height() / 2);
    double x = kEdge;
    for (QWidget* view : items()) {
        if (view == voice_) {
            const double w = voice_->sizeThatFits({}).width() + 8;
            ui::setFrame(voice_, QRectF(x, 0, w, kControlSide));
            x += w + afterVoice_;
        } else if (view == speedLabel_) {
            const double w = std::max(kSpeedWidth, speedLabel_->textSize(-1).width());
            ui::setFrame(speedLabel_, QRectF(x, 0, w, height()));
            x += w;
        } else if (view == divider_) {
            x += 6;
            // Centred by its height of 22: in a bar 44 tall it starts at 11.
            ui::setFrame(divider_, QRectF(x, height() / 2 - 11, 1, 22));
            x += 1 + 6;
        } else {
            // Keeps its size and is centred in a taller bar: at a height of 60 it starts at 8.
            ui::setFrame(view, QRectF(x, height() / 2 - kControlSide / 2, kControlSide, kControlSide));
            x += kControlSide;
        }
    }
}

} // namespace YDVideoCapture
