/*
 * Turns the values a settings portal reports into trait settings by way of optional fields, where
 * empty stands for a key never reported or last reported unreadably. A raw bus value passes
 * through plainDesktopValue first, then take picks a strict reader by namespace and key and stores
 * what it yields. Precedence between sources is settled only in applied, from the stored fields,
 * so different keys may arrive in any order, while for one key the latest report counts. Text
 * scales from either desktop end in contentSizeCategory.
 */
#include "platform/ui/desktop/DesktopValues.h"

#include <QDBusVariant>
#include <QMetaType>

#include <array>
#include <cmath>
#include <utility>

namespace ui {

namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kKdeGeneral = QStringLiteral("org.kde.kdeglobals.General");
const QString kKdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");

// No setting read here is longer: a longer text is not one of them.
constexpr qsizetype kLongestText = 512;
// A portal wraps a value in one variant (ReadAll, SettingChanged) or two (the old Read).
constexpr int kDeepestWrapping = 4;
// Plasma's default font size, which is text scale 1.
constexpr double kKdeDefaultPoints = 10;
// A font description's pixel size at the desktop's 96 dots an inch.
constexpr double kPointsPerPixel = 72.0 / 96.0;

// Only integer types count: a bool or a text gives nothing instead of being converted. The range
// is tested before narrowing, so an Int of -1 gives nothing, not 4294967295.
std::optional<unsigned> readCount(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        return number <= 0xffffffffu ? std::optional<unsigned>(unsigned(number)) : std::nullopt;
    }
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qlonglong number = value.toLongLong();
        return number >= 0 && number <= 0xffffffffll ? std::optional<unsigned>(unsigned(number)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// No conversion from numbers or text: a misread false would matter, since applied takes a false
// animation value as a request for reduced motion.
std::optional<bool> readTruth(const QVariant& value)
{
    return value.metaType().id() == QMetaType::Bool ? std::optional<bool>(value.toBool()) : std::nullopt;
}

std::optional<QString> readText(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    return text.size() <= kLongestText ? std::optional<QString>(text) : std::nullopt;
}

std::optional<double> finitePositive(double number)
{
    return std::isfinite(number) && number > 0 ? std::optional<double>(number) : std::nullopt;
}

// A number, or (as KDE writes every value) a number in text.
std::optional<double> readNumber(const QVariant& value)
{
    // The numeric types come back unchecked, so a Double may be negative, infinite or NaN here;
    // each caller applies its own range.
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toDouble();
    case QMetaType::QString:
        if (const auto text = readText(value)) {
            bool ok = false;
            const double number = text->trimmed().toDouble(&ok);
            if (ok && std::isfinite(number))
                return number;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The text scale of a KDE font description ("Noto Sans,10,-1,5,400,0,0,0,0,0"): its
// point size, or its pixel size when it gives no point size, against Plasma's default.
std::optional<double> kdeFontScale(const QVariant& value)
{
    const auto text = readText(value);
    if (!text)
        return std::nullopt;
    // The fields are views into `text`, which has to outlive them.
    const QList<QStringView> fields = QStringView(*text).split(u',');
    // Fields 1 and 2 are indexed below, so a shorter description has to stop here.
    if (fields.size() < 3)
        return std::nullopt;
    bool ok = false;
    // An unset size is written as -1 and fails the positive test, which leads on to the pixel
    // size. "Noto Sans,12,-1" gives 12 / 10 = 1.2; "Noto Sans,-1,20" gives 20 * 0.75 / 10 = 1.5.
    if (const double points = fields[1].trimmed().toDouble(&ok); ok && finitePositive(points))
        return points / kKdeDefaultPoints;
    if (const double pixels = fields[2].trimmed().toDouble(&ok); ok && finitePositive(pixels))
        return pixels * kPointsPerPixel / kKdeDefaultPoints;
    return std::nullopt;
}

} // namespace

// Built from the same constants take compares with: a namespace added to one has to be added to
// the other, or its keys are never asked for or are ignored.
QStringList DesktopValues::namespaces()
{
    return {kAppearance, kGnomeInterface, kGnomeAccessibility, kKdeGeneral, kKdeGlobals};
}

// True means the key is known, not that the value was readable: an unreadable one empties its
// field and still answers true, so DesktopSettings applies the loss to the store as well.
bool DesktopValues::take(QStringView space, QStringView key, const QVariant& value)
{
    // The namespace is matched before the key because `color-scheme` exists in two of them with
    // different types, a number here and a text in GNOME's.
    if (space == kAppearance) {
        if (key == u"color-scheme")
            colorScheme_ = readCount(value);
        else if (key == u"contrast")
            contrast_ = readCount(value);
        else if (key == u"reduced-motion")
            reducedMotion_ = readCount(value);
        else
            return false;
    } else if (space == kGnomeInterface) {
        if (key == u"text-scaling-factor") {
            const auto number = readNumber(value);
            gnomeTextScale_ = number ? finitePositive(*number) : std::nullopt;
        } else if (key == u"enable-animations") {
            gnomeAnimations_ = readTruth(value);
        } else if (key == u"color-scheme") {
            const auto text = readText(value);
            // Any readable text other than "prefer-dark" is stored as false; only an unreadable
            // value leaves the field empty.
            gnomePrefersDark_ = text ? std::optional<bool>(*text == u"prefer-dark") : std::nullopt;
        } else {
            return false;
        }
    } else if (space == kGnomeAccessibility) {
        if (key != u"high-contrast")
            return false;
        gnomeHighContrast_ = readTruth(value);
    } else if (space == kKdeGeneral) {
        if (key != u"font")
            return false;
        kdeTextScale_ = kdeFontScale(value);
    } else if (space == kKdeGlobals) {
        if (key != u"AnimationDurationFactor")
            return false;
        const auto factor = readNumber(value);
        // 0 stores false and 0.5 stores true; a negative factor or NaN fails the comparison and
        // empties the field.
        kdeAnimations_ = factor && *factor >= 0 ? std::optional<bool>(*factor > 0) : std::nullopt;
    } else {
        return false;
    }
    return true;
}

// Works on its own copy, so fields not assigned here pass through. A common color-scheme of 0 or 2
// gives light even when GNOME's key says prefer-dark; that key counts only while the common one is
// empty.
SystemSettings DesktopValues::applied(SystemSettings settings) const
{
    // The common namespace speaks for every desktop; a desktop's own says it where the
    // portal is older than the common key.
    settings.darkAppearance = colorScheme_ ? *colorScheme_ == 1 : gnomePrefersDark_.value_or(false);
    // Unlike dark mode, either source can switch this on: a common contrast of 0 does not cancel
    // GNOME's high contrast. An empty optional equals no value, so an unsaid key adds nothing.
    settings.increaseContrast = contrast_ == 1u || gnomeHighContrast_ == true;
    // The comparison with false holds only for a stored false; writing `!gnomeAnimations_` would
    // also be true for an empty field and reduce motion on desktops that never said so.
    settings.reduceMotion = reducedMotion_ == 1u || gnomeAnimations_ == false || kdeAnimations_ == false;
    // This tests whether GNOME gave a scale, not its size; KDE's is used only without one.
    const std::optional<double> scale = gnomeTextScale_ ? gnomeTextScale_ : kdeTextScale_;
    settings.textSize = contentSizeCategory(scale.value_or(1.0));
    return settings;
}

ContentSizeCategory contentSizeCategory(double textScale)
{
    // Without this, NaN, zero and negative scales would pass no row below and come out as
    // extraSmall, and infinity as the largest category.
    if (!finitePositive(textScale))
        return ContentSizeCategory::large;
    // Each category from the scale halfway between its body size and the one below it
    // (14, 15, 16, 17 at the default, 19, 21, 23, 28, 33, 40, 47 and 53 points): GNOME's
    // Large Text (1.25) is extra extra large, one and a half the first accessibility size.
    static constexpr std::array<std::pair<double, ContentSizeCategory>, 11> from = {{
        {0.85, ContentSizeCategory::small},
        {0.91, ContentSizeCategory::medium},
        {0.97, ContentSizeCategory::large},
        {1.06, ContentSizeCategory::extraLarge},
        {1.18, ContentSizeCategory::extraExtraLarge},
        {1.29, ContentSizeCategory::extraExtraExtraLarge},
        {1.50, ContentSizeCategory::accessibilityMedium},
        {1.79, ContentSizeCategory::accessibilityLarge},
        {2.15, ContentSizeCategory::accessibilityExtraLarge},
        {2.56, ContentSizeCategory::accessibilityExtraExtraLarge},
        {2.94, ContentSizeCategory::accessibilityExtraExtraExtraLarge},
    }};
    // The result for scales under the first row. The last row reached wins, so the rows must stay
    // in ascending order: 1.25 passes 1.18 but not 1.29 and stays at extraExtraLarge.
    ContentSizeCategory category = ContentSizeCategory::extraSmall;
    for (const auto& [scale, reached] : from)
        if (textScale >= scale)
            category = reached;
    return category;
}

QVariant plainDesktopValue(const QVariant& fromBus)
{
    QVariant value = fromBus;
    // The extra round, reached with four wrappers already off, only tells a plain value from a
    // fifth wrapper, which is refused.
    for (int unwrapped = 0; unwrapped <= kDeepestWrapping; ++unwrapped) {
        if (value.metaType() != QMetaType::fromType<QDBusVariant>())
            break;
        if (unwrapped == kDeepestWrapping)
            return {};
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    // Whatever is not listed becomes an invalid QVariant, which the readers in take turn into an
    // empty field.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value;
    case QMetaType::QString:
        return value.toString().size() <= kLongestText ? value : QVariant();
    default:
        return {};
    }
}

} // namespace ui
