// Every kit control in light and dark, at the default and the largest text size,
// rendered offscreen. With TOVO_SCREENSHOT_DIR set the four sheets are saved there as
// kit-gallery-<theme>-<size>.png for a person to look at.
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraGradientView.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSelectionMark.h"
#include "PelloraUI/controls/PelloraSpinner.h"
#include "PelloraUI/forms/PelloraAppleButton.h"
#include "PelloraUI/tests/GalleryControls.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;

// Lays its children out in rows, left to right, wrapping at its width.
class FlowView : public ui::View {
public:
    explicit FlowView(const ComponentTheme& theme) : colors_(theme.state().colors)
    {
        followTheme(this, theme, colors_, [this] { setBackgroundColor(colors_.background); });
    }
    double spacing = 12;
    double margin = 16;

    double layOut(double width)
    {
        double x = margin, y = margin, rowHeight = 0;
        for (QObject* object : children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // Only the gallery's own items (a count badge lives beside its button).
            if (!child || child->isHidden() || !child->property("galleryItem").toBool())
                continue;
            QSizeF size = child->property("galleryFullWidth").toBool()
                ? QSizeF(width - 2 * margin, ui::fittingSize(child, width - 2 * margin).height())
                : QSizeF(child->sizeHint());
            if (child->property("galleryWidth").isValid())
                size.setWidth(child->property("galleryWidth").toDouble());
            if (child->property("galleryHeight").isValid())
                size.setHeight(child->property("galleryHeight").toDouble());
            size.setWidth(std::min(size.width(), width - 2 * margin));
            if (x > margin && x + size.width() > width - margin) {
                x = margin;
                y += rowHeight + spacing;
                rowHeight = 0;
            }
            ui::setFrame(child, QRectF(QPointF(x, y), size));
            x += size.width() + spacing;
            rowHeight = std::max(rowHeight, size.height());
        }
        return y + rowHeight + margin;
    }

private:
    ColorTokens colors_;
};

QImage renderGallery(AppTheme appTheme, ui::ContentSizeCategory textSize)
{
    ui::updateSystemSettings([&](ui::SystemSettings& s) { s.textSize = textSize; });
    auto provider = PelloraPalette::provider(appTheme);
    const ComponentTheme theme{provider};
    FlowView gallery(theme);
    ui::setOverrideUserInterfaceStyle(&gallery, appTheme == AppTheme::dark ? ui::UserInterfaceStyle::dark
                                                                          : ui::UserInterfaceStyle::light);
    const auto add = [&](QWidget* child, bool fullWidth = false) {
        child->setParent(&gallery);
        child->setProperty("galleryItem", true);
        child->setProperty("galleryFullWidth", fullWidth);
        child->show();
        return child;
    };

    add(PelloraLabel::wordMark(theme));
    auto* marked = new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textPrimary);
    const QString sentence = QStringLiteral("Search finds the moment you said the word, struck and tinted too");
    PelloraText text(sentence, PelloraText::ranges(QStringLiteral("the word"), sentence),
                     PelloraText::ranges(QStringLiteral("struck"), sentence),
                     PelloraText::ranges(QStringLiteral("tinted"), sentence));
    text.strongs = PelloraText::ranges(QStringLiteral("Search"), sentence);
    marked->setValue(text);
    add(marked, true);
    auto* caption = new PelloraLabel(theme, PelloraType::Style::caption, &ColorTokens::textSecondary);
    caption->setText(QStringLiteral("Caption in textSecondary"));
    add(caption);

    using T = PelloraButton::Treatment;
    const std::vector<std::pair<T, QString>> treatments = {
        {T::primary, QStringLiteral("Primary")},   {T::secondary, QStringLiteral("Secondary")},
        {T::destructive, QStringLiteral("Delete")}, {T::text, QStringLiteral("Text")},
        {T::record, QStringLiteral("Record")},      {T::overVideo, QStringLiteral("Over video")},
    };
    for (const auto& [treatment, title] : treatments)
        add(new PelloraButton(theme, title, std::nullopt, treatment, PelloraButton::Size::regular, {}));
    for (const auto& [treatment, title] : treatments)
        add(new PelloraButton(theme, title, PelloraSymbol::add, treatment, PelloraButton::Size::small, {}));
    auto* loading = new PelloraButton(theme, QStringLiteral("Saving"), std::nullopt, T::primary,
                                      PelloraButton::Size::regular, {});
    loading->setLoading(true);
    add(loading);
    auto* disabled = new PelloraButton(theme, QStringLiteral("Disabled"), PelloraSymbol::export_, T::primary,
                                       PelloraButton::Size::regular, {});
    disabled->setEnabled(false);
    add(disabled);
    auto* pressed = new PelloraButton(theme, QStringLiteral("Pressed"), std::nullopt, T::secondary,
                                      PelloraButton::Size::regular, {});
    pressed->setHighlighted(true);
    add(pressed);
    auto* anodized = new PelloraButton(theme, QStringLiteral("Anodized"), PelloraSymbol::create, T::primary,
                                       PelloraButton::Size::regular, {});
    anodized->setFinish(PelloraFinish::anodized);
    add(anodized);

    auto* signIn = new PelloraAppleButton(theme, {});
    signIn->setProperty("galleryWidth", 280);
    add(signIn);
    auto* signingIn = new PelloraAppleButton(theme, {});
    signingIn->setLoading(true);
    signingIn->setProperty("galleryWidth", 280);
    add(signingIn);

    add(new PelloraSpinner(theme, PelloraSpinner::Size::regular));
    add(new PelloraSpinner(theme, PelloraSpinner::Size::small));
    add(new PelloraSelectionMark(theme));
    auto* on = new PelloraSelectionMark(theme);
    on->setOn(true);
    add(on);
    auto* sky = new PelloraGradientView(theme, PelloraCorners::radius(12));
    sky->setProperty("galleryWidth", 120);
    sky->setProperty("galleryHeight", 48);
    add(sky);
    auto* capsule = new PelloraGradientView(theme, PelloraCorners::capsule());
    capsule->setProperty("galleryWidth", 90);
    capsule->setProperty("galleryHeight", 36);
    add(capsule);

    for (QWidget* control : galleryControls(theme))
        add(control, control->property("galleryFullWidth").toBool());

    const double width = 720;
    const double height = gallery.layOut(width);
    ui::test::showWindow(&gallery, QSize(int(width), int(height)));
    gallery.layOut(width);
    ui::test::drainEvents();
    return ui::test::render(&gallery);
}

TEST(KitGalleryTest, EveryControlInLightAndDarkAtTheDefaultAndLargestTextSize)
{
    struct Sheet {
        AppTheme theme;
        ui::ContentSizeCategory size;
        const char* name;
    };
    const std::vector<Sheet> sheets = {
        {AppTheme::light, ui::ContentSizeCategory::large, "kit-gallery-light-default"},
        {AppTheme::dark, ui::ContentSizeCategory::large, "kit-gallery-dark-default"},
        {AppTheme::light, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge, "kit-gallery-light-largest"},
        {AppTheme::dark, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge, "kit-gallery-dark-largest"},
    };
    for (const Sheet& sheet : sheets) {
        const QImage image = renderGallery(sheet.theme, sheet.size);
        ASSERT_FALSE(image.isNull());
        EXPECT_FALSE(ui::test::isBlank(image)) << sheet.name;
        // The background is the theme's.
        EXPECT_EQ(image.pixelColor(2, 2).name().toUpper(),
                  sheet.theme == AppTheme::dark ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF"));
        ui::test::saveScreenshot(image, QString::fromLatin1(sheet.name));
    }
}

} // namespace
