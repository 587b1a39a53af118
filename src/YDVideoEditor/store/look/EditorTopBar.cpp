#include "YDVideoEditor/store/look/EditorTopBar.h"

#include "YDVideoEditor/store/look/EditorControls.h"

#include <QPointer>
#include <cmath>

namespace YDVideoEditor {

namespace {

constexpr double groupSpacing = 8;

// Enabled: the tint; disabled: tertiary text.
std::function<void(EditorButton&)> tintWhileEnabled(ui::Color tint, ui::Color disabled)
{
    return [tint, disabled](EditorButton& button) {
        auto look = button.configuration();
        look.foreground = button.isEnabled() ? tint : disabled;
        button.setConfiguration(look);
    };
}

} // namespace

EditorTopBar::EditorTopBar(EditorTheme theme, QWidget* parent)
    : ui::View(parent),
      theme_(std::move(theme)),
      closeButton_(new EditorButton(this)),
      feedbackButton_(new BarButton()),
      recutButton_(new BarButton()),
      exportButton_(new BarButton()),
      trailingGroup_(new ui::View(this))
{
    for (BarButton* button : {feedbackButton_, recutButton_, exportButton_})
        ui::addSubview(trailingGroup_, button);
}

void EditorTopBar::setUp(const QString& name, bool showsFeedback, bool showsRecut)
{
    const auto& colors = theme_.colors();

    EditorButton::Configuration close;
    close.image = theme_.image(EditorIcon::close, 17, QStringLiteral("xmark"), ui::SymbolWeight::semibold);
    close.imagePoints = 17;
    close.foreground = colors.textPrimary;
    closeButton_->setConfiguration(close);
    closeButton_->configurationUpdateHandler = tintWhileEnabled(colors.textPrimary, colors.textTertiary);
    closeButton_->setAccessibilityLabel(QStringLiteral("Close"));
    closeButton_->setAccessibilityIdentifier(QStringLiteral("editor.topBar.close"));
    closeButton_->setPrimaryAction([this] { onClose.send(); });

    saveChip_ = new EditorSaveChip(theme_, this);
    saveChip_->setUp();
    saveChip_->name = name;
    saveChip_->refresh();
    saveChip_->onSave = [this] { onSave.send(); };
    saveChip_->onRename = [this] { onTitle.send(); };
    saveChip_->show();

    styleButton(feedbackButton_, EditorIcon::feedback, colors.textPrimary, QStringLiteral("Send feedback"));
    feedbackButton_->setAccessibilityIdentifier(QStringLiteral("editor.topBar.feedback"));
    feedbackButton_->setVisible(showsFeedback);
    feedbackButton_->setPrimaryAction([this] { onFeedback.send(); });

    styleButton(recutButton_, EditorIcon::recut, colors.accent, QStringLiteral("Re-cut"));
    recutButton_->setAccessibilityHint(
        QStringLiteral("Auto Edit makes a new version of this video. This one stays as it is."));
    recutButton_->setAccessibilityIdentifier(QStringLiteral("editor.topBar.recut"));
    recutButton_->setVisible(showsRecut);
    recutButton_->setPrimaryAction([this] { onRecut.send(); });

    EditorButton::Configuration exportLook;
    exportLook.title = QStringLiteral("Export");
    exportLook.titleFont = theme_.uiFont(15, QFont::DemiBold);
    exportLook.background = colors.accent;
    exportLook.foreground = colors.onAccent;
    exportLook.cornerRadius = theme_.appearance.radii.medium;
    exportLook.insets = {.top = 7, .left = 14, .bottom = 7, .right = 14};
    exportButton_->setConfiguration(exportLook);
    exportButton_->setAccessibilityIdentifier(QStringLiteral("editor.topBar.export"));
    exportButton_->setAccessibilityLabel(QStringLiteral("Export"));
    exportButton_->setAccessibilityHint(QStringLiteral("Choose resolution and frame rate, then save the video"));
    exportButton_->setPrimaryAction([this] { onExport.send(); });
    setNeedsLayout();
}

void EditorTopBar::styleButton(BarButton* button, EditorIcon icon, const ui::Color& tint, const QString& label)
{
    EditorButton::Configuration look;
    look.image = theme_.image(icon, 15, ui::SymbolWeight::semibold);
    look.imagePoints = 15;
    look.foreground = tint;
    look.background = theme_.colors().raised;
    // A 36-point button is a circle.
    look.cornerRadius = 18;
    button->setConfiguration(look);
    button->configurationUpdateHandler = tintWhileEnabled(tint, theme_.colors().textTertiary);
    button->setAccessibilityLabel(label);
}

void EditorTopBar::enableHover()
{
    for (EditorButton* button : std::initializer_list<EditorButton*>{closeButton_, feedbackButton_, recutButton_}) {
        new EditorHoverRecognizer(button, [target = QPointer<EditorButton>(button), theme = theme_](bool over) {
            swapHoverBackground(over, target, theme);
        });
    }
}

std::vector<std::pair<BarButton*, QSizeF>> EditorTopBar::shownGroup() const
{
    std::vector<std::pair<BarButton*, QSizeF>> shown;
    for (BarButton* button : {feedbackButton_, recutButton_, exportButton_}) {
        if (button->isHidden())
            continue;
        if (button == exportButton_) {
            const QSizeF size = exportButton_->intrinsicContentSize();
            shown.emplace_back(button, QSizeF(size.width(), std::max(34.0, size.height())));
        } else {
            shown.emplace_back(button, QSizeF(36, 36));
        }
    }
    return shown;
}

double EditorTopBar::chipRoom() const
{
    const auto shown = shownGroup();
    double group = 0;
    for (const auto& [button, size] : shown)
        group += button == exportButton_ ? exportButton_->intrinsicContentSize().width() : 36;
    if (shown.size() > 1)
        group += double(shown.size() - 1) * groupSpacing;
    return bounds().width() - (leadingInset + 6 + 44 + 8) - 8 - group - 12;
}

void EditorTopBar::updateChipRoom()
{
    if (!saveChip_ || bounds().width() <= 0)
        return;
    const double room = chipRoom();
    if (room == saveChip_->room)
        return;
    saveChip_->room = room;
    saveChip_->style =
        saveChip_->minimumLabelledWidth() > room ? EditorSaveChip::Style::icon : EditorSaveChip::Style::labelled;
    saveChip_->wordsLabel()->setVisible(saveChip_->style == EditorSaveChip::Style::labelled);
    saveChip_->refresh();
}

void EditorTopBar::layoutSubviews()
{
    updateChipRoom();
    const double height = bounds().height(), middle = height / 2;
    const QRectF close(closeLeading, middle - 22, 44, 44);
    ui::setFrame(closeButton_, close);

    const auto shown = shownGroup();
    double groupWidth = 0, groupHeight = 0;
    for (const auto& [button, size] : shown) {
        groupWidth += size.width();
        groupHeight = std::max(groupHeight, size.height());
    }
    if (shown.size() > 1)
        groupWidth += double(shown.size() - 1) * groupSpacing;
    const QRectF group(bounds().width() - 12 - groupWidth, middle - groupHeight / 2, groupWidth, groupHeight);
    ui::setFrame(trailingGroup_, group);
    double x = 0;
    for (const auto& [button, size] : shown) {
        ui::setFrame(button, QRectF(x, (groupHeight - size.height()) / 2, size.width(), size.height()));
        x += size.width() + groupSpacing;
    }

    if (saveChip_) {
        // The chip hugs its content and is what gives way when room runs out.
        const double chipX = close.right() + 8;
        const double width = std::max(0.0, std::min(saveChip_->intrinsicContentSize().width(), group.left() - 8 - chipX));
        ui::setFrame(saveChip_, QRectF(chipX, middle - 15, width, 30));
    }
}

QWidget* EditorTopBar::hitTest(const QPointF& point)
{
    QWidget* found = ui::View::hitTest(point);
    if (!found)
        return nullptr;
    for (BarButton* button : {feedbackButton_, recutButton_, exportButton_}) {
        if (!button->isHidden() && button->pointInside(button->mapFrom(this, point)))
            return button;
    }
    return found;
}

QSizeF EditorTopBar::sizeThatFits(const QSizeF& size) const { return {size.width(), 52}; }

} // namespace YDVideoEditor
