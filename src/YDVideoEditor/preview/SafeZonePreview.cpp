/*
 * Keeps the safe-zone choice in the editor's defaults and derives from it what the button and the
 * overlay show. A press runs `cycle`, which writes the next choice; `announceChoice` then calls
 * `refresh`, which reads the defaults again, combines them with the project's aspect and
 * `captionsMoving`, and passes the result on only if it differs from the last one. `shown_` is
 * just the record of that last result, not the choice itself. Code that changes the aspect or
 * `captionsMoving` has to call `refresh` afterwards, since nothing here watches them.
 */
#include "YDVideoEditor/preview/SafeZonePreview.h"

#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"

#include <QFontMetricsF>
#include <QPainter>

namespace YDVideoEditor {

using YDVideoEditModel::EditAspect;
using YDVideoEditModel::VideoEditorFeatures;

namespace {

const QString kPlatformKey = QStringLiteral("YDVideoEditor.safeZonePlatform");

// The setting offers TikTok and Reels; anything else stored reads as no platform.
std::optional<SafeZonePreview::Platform> readPlatform(const EditorContext& context)
{
    if (!context.configuration.defaults)
        return std::nullopt;
    const auto value = context.configuration.defaults->object(kPlatformKey);
    const QString* raw = value ? value->as<QString>() : nullptr;
    if (raw && *raw == QStringLiteral("tikTok"))
        return SafeZonePreview::Platform::tikTok;
    if (raw && *raw == QStringLiteral("reels"))
        return SafeZonePreview::Platform::reels;
    return std::nullopt;
}

// Shorts has no stored form: it takes the same branch as none and removes the key, so it reads
// back as no platform.
void writePlatform(const EditorContext& context, std::optional<SafeZonePreview::Platform> platform)
{
    if (!context.configuration.defaults)
        return;
    try {
        if (platform == SafeZonePreview::Platform::tikTok)
            context.configuration.defaults->set(kPlatformKey, QStringLiteral("tikTok"));
        else if (platform == SafeZonePreview::Platform::reels)
            context.configuration.defaults->set(kPlatformKey, QStringLiteral("reels"));
        else
            context.configuration.defaults->remove(kPlatformKey);
    } catch (const std::exception&) {
        // A choice that could not be saved still holds for this editor.
    }
}

QString platformName(SafeZonePreview::Platform platform)
{
    switch (platform) {
    case SafeZonePreview::Platform::tikTok:
        return QStringLiteral("TikTok");
    case SafeZonePreview::Platform::reels:
        return QStringLiteral("Instagram");
    case SafeZonePreview::Platform::shorts:
        return QStringLiteral("Shorts");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString platformBadge(SafeZonePreview::Platform platform)
{
    switch (platform) {
    case SafeZonePreview::Platform::tikTok:
        return QStringLiteral("TT");
    case SafeZonePreview::Platform::reels:
        return QStringLiteral("IG");
    case SafeZonePreview::Platform::shorts:
        return QStringLiteral("YT");
    }
    return {};
}

} // namespace

SafeZoneButton::SafeZoneButton(EditorTheme theme, QWidget* parent) : EditorButton(parent), theme_(std::move(theme))
{
}

void SafeZoneButton::setUp()
{
    Configuration look;
    look.image = YDVideoEditorCore::SafeZoneOverlayView::iconImage(20, devicePixelRatioF());
    look.imagePoints = 20;
    look.foreground = theme_.appearance.colors.textSecondary;
    // Has to come before `show`, which copies the current configuration and changes only its
    // foreground; the icon set here survives each later change of platform.
    setConfiguration(look);
    show(std::nullopt);
    setAccessibilityIdentifier(QStringLiteral("editor_safe_zone"));
    setAccessibilityLabel(QStringLiteral("Safe zone"));
    setAccessibilityHint(QStringLiteral("Shows where TikTok's or Instagram's buttons cover the video"));
}

void SafeZoneButton::show(std::optional<YDVideoEditModel::SafeZone::Platform> platform)
{
    auto look = configuration();
    look.foreground = platform ? theme_.appearance.colors.accent : theme_.appearance.colors.textSecondary;
    setConfiguration(look);
    badge_ = platform ? platformBadge(*platform) : QString();
    setAccessibilityValue(platform ? platformName(*platform) : QStringLiteral("Off"));
    update();
}

QRectF SafeZoneButton::badgeFrame() const
{
    // Same font as in `draw`, so the measured width fits the painted text. Text 8 wide gives 14
    // and is raised to 16; text 12 wide gives 18. In a 40 by 40 button the centre is (31, 9), so a
    // badge 16 wide spans x 23 to 39 and y 2.5 to 15.5.
    const QFont font = theme_.uiFont(8, QFont::Black);
    const double w = std::max(16.0, QFontMetricsF(font).horizontalAdvance(badge_) + 6);
    const QPointF centre(width() / 2.0 + 11, height() / 2.0 - 11);
    return QRectF(centre.x() - w / 2, centre.y() - 6.5, w, 13);
}

void SafeZoneButton::draw(QPainter& painter)
{
    EditorButton::draw(painter);
    // `badgeFrame` is at least 16 wide even without text, so going on would paint an empty badge.
    if (badge_.isEmpty())
        return;
    const QRectF frame = badgeFrame();
    const double radius = theme_.appearance.radii.small;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.appearance.colors.accent.qColor());
    painter.drawRoundedRect(frame, radius, radius);
    painter.setFont(theme_.uiFont(8, QFont::Black));
    painter.setPen(theme_.appearance.colors.onAccent.qColor());
    painter.drawText(frame, Qt::AlignCenter, badge_);
}

std::shared_ptr<SafeZonePreview> SafeZonePreview::make(const EditorContext& context)
{
    // Hiding wins: a feature that is both enabled and hidden gets no guide.
    const VideoEditorFeatures visible = context.configuration.features - context.configuration.hiddenFeatures;
    if (!visible.contains(VideoEditorFeatures::safeZones))
        return nullptr;
    return std::make_shared<SafeZonePreview>(context);
}

SafeZonePreview::SafeZonePreview(EditorContext context) : context_(std::move(context)) {}

SafeZoneButton* SafeZonePreview::install(QWidget* parent)
{
    // `button_` is a QPointer and turns null when the button is destroyed, so a later call builds
    // a new one. While the button lives, `parent` is ignored.
    if (button_)
        return button_;
    button_ = new SafeZoneButton(context_.theme, parent);
    button_->setUp();
    // The button can outlive this object, so the action holds it weakly and a late press does
    // nothing. This needs an object owned by a shared_ptr, as `make` creates it.
    std::weak_ptr<SafeZonePreview> weak = weak_from_this();
    button_->addAction(ui::ControlEvent::primaryActionTriggered, [weak] {
        if (auto preview = weak.lock())
            preview->cycle();
    });
    // The next refresh shows the stored choice on the new button.
    shown_.reset();
    refresh();
    return button_;
}

void SafeZonePreview::refresh()
{
    Shown next;
    next.platform = readPlatform(context_);
    // Other aspects keep the platform but leave the overlay empty: with Reels stored, a switch
    // away from 9:16 hides the guide, and switching back restores it.
    if (context_.store && context_.store->project().aspect == EditAspect::ratio9x16) {
        next.showsButton = true;
        next.overlay = next.platform;
        // A caption being dragged gets a guide even with no platform chosen.
        if (!next.platform && captionsMoving)
            next.overlay = Platform::tikTok;
    }
    if (shown_ == next)
        return;
    shown_ = next;
    if (button_) {
        button_->show(next.platform);
        button_->setHidden(!next.showsButton);
    }
    if (context_.preview)
        if (SafeZoneOverlay* overlay = context_.preview->safeZoneOverlay())
            overlay->setPlatform(next.overlay);
}

void SafeZonePreview::cycle()
{
    const auto current = readPlatform(context_);
    std::optional<Platform> next;
    // Reels, the last step, matches neither branch and leaves `next` empty, which turns the guide
    // off.
    if (!current)
        next = Platform::tikTok;
    else if (current == Platform::tikTok)
        next = Platform::reels;
    // Written before announcing, because the refresh in `announceChoice` takes the platform from
    // the defaults.
    writePlatform(context_, next);
    announceChoice(next);
}

void SafeZonePreview::announceChoice(std::optional<Platform> platform)
{
    if (context_.theme.haptics)
        context_.theme.haptics->play(YDVideoEditorCore::VideoFeel::step);
    // `platform` only picks the toast below; the button and overlay follow the stored choice.
    refresh();
    if (!context_.toast)
        return;
    if (platform)
        context_.toast->show(platformName(*platform) + QStringLiteral(" safe zone"),
                             context_.theme.image(EditorIcon::safeZoneOn, 14, QStringLiteral("rectangle.portrait"),
                                                  ui::SymbolWeight::regular));
    else
        context_.toast->show(QStringLiteral("Safe zone off"),
                             context_.theme.image(EditorIcon::safeZoneOff, 14, QStringLiteral("rectangle.portrait.slash"),
                                                  ui::SymbolWeight::regular));
}

} // namespace YDVideoEditor
