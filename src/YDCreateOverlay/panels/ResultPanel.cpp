/*
 * Builds the result view once and then restates it from the model's state. The constructor makes
 * the controls, setUp arranges them and connects their actions, and render writes the current
 * values into them. Edits go the other way, from a control straight to the view model, and the
 * panel keeps no copy of the picture or its settings. Call setUp before render, since render
 * relies on the crop pill already having its frame as parent.
 */
#include "YDCreateOverlay/panels/ResultPanel.h"

#include "YDControls/text/SoftSwitchRow.h"
#include "YDControls/text/TextLimit.h"
#include "YDCreateOverlay/model/CreateOverlayWords.h"
#include "YDCreateOverlay/style/CheckerboardView.h"
#include "YDCreateOverlay/style/Localized.h"
#include "YDCreateOverlay/style/RoomyButton.h"
#include "YDCreateOverlay/style/SheetImageView.h"
#include "YDCreateOverlay/style/SheetText.h"
#include "YDControls/text/InsetTextField.h"
#include "platform/ui/parts/StackView.h"

namespace YDCreateOverlay {

namespace {

constexpr double resultSpacing = 8;
constexpr double resultSectionSpacing = 16;
constexpr double resultPreviewInset = 12;
constexpr double pillInset = 8;
constexpr ui::EdgeInsets switchMargins{8, 16, 8, 16};

// Leaves the title empty; setTitle fills it in later, in setUp for fixed wording and in render for
// Try Again.
SheetButtonConfiguration secondaryButton(const CreateOverlayStyle& style)
{
    SheetButtonConfiguration look = SheetButtonConfiguration::filled();
    look.baseBackground = style.colors.surface;
    look.baseForeground = style.colors.text;
    look.size = SheetButtonConfiguration::Size::medium;
    return look;
}

// Changes only the title in the button's present configuration and sets the result again, so
// colours and size survive. A button without a configuration is left as it is.
void setTitle(SheetButton* button, const QString& title)
{
    if (auto look = button->configuration()) {
        look->title = title;
        button->setConfiguration(std::move(look));
    }
}

// The picture's frame: the checkerboard square in the middle of the row, the crop pill
// in its bottom trailing corner.
class PictureFrame final : public ui::View {
public:
    // The preview is a child of the checkerboard, so its frame is in the board's coordinates. The
    // pill is a child of this frame and is added after the board, which keeps it on top.
    PictureFrame(CheckerboardView* checkers, SheetImageView* preview, RoomyButton* pill)
        : checkers_(checkers), preview_(preview), pill_(pill)
    {
        checkers->setParent(this);
        preview->setParent(checkers);
        pill->setParent(this);
        setHeightFollowsWidth();
    }

    // The height follows the width up to ResultPanel::side: 200 wide gives 200 by 200, 343 wide
    // gives 343 by 280. Without a usable width it asks for the full side.
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        const double width = size.width() > 0 ? size.width() : ResultPanel::side;
        return QSizeF(width, std::min(width, ResultPanel::side));
    }

protected:
    void layoutSubviews() override
    {
        // In a frame 343 by 280 the board is 280 wide and starts at x = 31.5, and the preview
        // inside it is 256 square.
        const double board = std::min(width(), height());
        const QRectF square((width() - board) / 2, 0, board, board);
        ui::setFrame(checkers_, square);
        ui::setFrame(preview_, QRectF(resultPreviewInset, resultPreviewInset, board - 2 * resultPreviewInset, board - 2 * resultPreviewInset));
        const QSizeF pill = pill_->sizeThatFits(QSizeF(-1, -1));
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        // Measured from the board and not from the row, so the pill stays on the picture when the
        // row is wider. With the board from 31.5 to 311.5, the pill ends at 303.5, or starts at
        // 39.5 in a right-to-left layout.
        const double x = rightToLeft ? square.left() + pillInset : square.right() - pillInset - pill.width();
        ui::setFrame(pill_, QRectF(x, square.bottom() - pillInset - pill.height(), pill.width(), pill.height()));
    }

private:
    CheckerboardView* checkers_;
    SheetImageView* preview_;
    RoomyButton* pill_;
};

} // namespace

ResultPanel::ResultPanel(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style)
    : view(new ui::StackView), checkers(new CheckerboardView(style.colors.checkerLight, style.colors.checkerDark)),
      preview(new SheetImageView), cropPill(style.makeCropPill()),
      removeBackground(new YDControls::SoftSwitchRow(localized("Remove Background"), style.controls,
                                                     style.controlFeedback, false)),
      noSubject(wrappingLabel(style.fonts.footnote, style.colors.secondaryText)),
      nameTitle(wrappingLabel(style.fonts.headline, style.colors.text)), name(style.makeTextField(localized("Name"))),
      changeWords(style.makeButton(secondaryButton(style))), tryAgain(style.makeButton(secondaryButton(style))),
      again(new ui::StackView), chooseAnother(style.makeButton(secondaryButton(style))),
      footnote(wrappingLabel(style.fonts.footnote, style.colors.secondaryText)), viewModel_(std::move(viewModel)),
      style_(style)
{
}

// Call once, because each call makes a new frame and switch box. The crop callback replaces the
// empty default and is called without a check, so it must hold a function.
void ResultPanel::setUp(std::function<void()> crop)
{
    crop_ = std::move(crop);
    view->setAxis(ui::StackView::Axis::vertical);
    view->setSpacing(resultSpacing);

    checkers->setCornerRadius(style_.cornerRadius);
    checkers->setContinuousCorners(true);
    checkers->setIsAccessibilityElement(true);
    checkers->setAccessibilityTraits(ui::AccessibilityTrait::image);
    preview->setContentMode(SheetImageView::ContentMode::scaleAspectFit);

    auto* frame = new PictureFrame(checkers, preview, cropPill);
    cropPill->setAccessibilityIdentifier(QStringLiteral("createOverlay.crop"));
    // The pill belongs to the panel's view: its action cannot outlive it.
    cropPill->setPrimaryAction([this] { crop_(); });

    removeBackground->titleLabel()->setFont(style_.fonts.body);
    removeBackground->titleLabel()->setTextColor(style_.colors.text);
    removeBackground->toggle()->addAction(ui::ControlEvent::valueChanged,
                                          [this] { viewModel_->setRemoveBackground(removeBackground->toggle()->isOn()); });
    auto* switchBox = new ui::StackView;
    switchBox->setLayoutMargins(switchMargins);
    switchBox->setBackgroundColor(style_.colors.surface);
    switchBox->setCornerRadius(style_.cornerRadius);
    switchBox->setContinuousCorners(true);
    switchBox->addArrangedSubview(removeBackground);

    noSubject->setText(localized("No subject found. The whole picture stays."));
    nameTitle->setText(localized("Name"));
    nameTitle->setAccessibilityTraits(ui::AccessibilityTrait::header);

    name->setObjectName(QStringLiteral("createOverlay.name"));
    // Runs on a proposed edit, with the text before it, the range to be replaced and the
    // replacement, so the limit is judged on all three together.
    name->shouldChangeCharacters = [](const QString& text, ui::TextRange range, const QString& replacement) {
        return YDControls::TextLimit::fits(text, range, replacement, CreateOverlayViewModel::nameLimit);
    };
    // Return ends editing. With the focus gone, the next render may write the model's name into
    // the field again.
    name->shouldReturn = [this] {
        name->clearFocus();
        return false;
    };
    name->addEditingChangedAction([this] { viewModel_->rename(name->text()); });

    setTitle(changeWords, localized("Change Words"));
    changeWords->setPrimaryAction([this] { viewModel_->changeWords(); });
    // No title is set here; render supplies it.
    tryAgain->setPrimaryAction([this] { viewModel_->tryAgain(); });
    setTitle(chooseAnother, localized("Choose Another Photo"));
    chooseAnother->setPrimaryAction([this] { viewModel_->choosePhoto(); });

    again->setAxis(ui::StackView::Axis::horizontal);
    again->setSpacing(resultSpacing);
    again->setDistribution(ui::StackView::Distribution::fillEqually);
    again->addArrangedSubview(changeWords);
    again->addArrangedSubview(tryAgain);

    for (QWidget* part : std::initializer_list<QWidget*>{frame, switchBox, noSubject, nameTitle, name, again,
                                                         chooseAnother, footnote})
        view->addArrangedSubview(part);
    // Frame, note and name each close a section, so the gap after them is 16 in place of 8.
    view->setCustomSpacing(resultSectionSpacing, frame);
    view->setCustomSpacing(resultSectionSpacing, noSubject);
    view->setCustomSpacing(resultSectionSpacing, name);
}

// Can be called for any change of state: it adds no views and sets both the on and the off case of
// what it shows or enables.
void ResultPanel::render(const CreateOverlayMade& made, const CreateOverlayViewModel::State& state)
{
    using Mode = CreateOverlayViewModel::Mode;
    const bool cutting = made.isCuttingOut;
    const bool hasCutOut = made.cutOut.has_value();
    preview->setImage(made.shownPicture());
    // While the cut-out is still running the label says the background is there, even if the
    // switch is already on.
    checkers->setAccessibilityLabel(made.removeBackground && !cutting ? localized("Overlay preview, background removed")
                                                                      : localized("Overlay preview, with its background"));
    cropPill->setVisible(state.canCrop);
    // Cropping is held back during a cut-out and during saving, though the pill stays visible as
    // long as canCrop holds.
    cropPill->setEnabled(!cutting && !state.isSaving);
    style_.markCropPill(cropPill, made.crop != VideoCrop::none());
    // The frame places the pill at its size, which follows its title.
    if (auto* frame = dynamic_cast<ui::View*>(cropPill->parentWidget()))
        frame->setNeedsLayout();
    // Without a cut-out there is nothing to switch to, so the switch is usable only once one
    // exists and no new one is being made.
    removeBackground->setEnabled(hasCutOut && !cutting);
    removeBackground->toggle()->setOn(made.removeBackground, true);
    // A missing cut-out counts as no subject only after the work has ended; during it the note
    // would be premature.
    noSubject->setVisible(!hasCutOut && !cutting);
    if (!name->hasFocus() && name->text() != made.name)
        name->setText(made.name);
    const bool photo = state.mode == Mode::photo;
    const QString placeholder = photo ? localized("Optional") : localized("Name");
    if (name->placeholderText() != placeholder)
        name->setPlaceholderText(placeholder);
    // batches may be empty, so it is tested before its detail is read. An open detail hides Change
    // Words and Try Again, but not Choose Another Photo, which depends on the mode alone.
    const bool detailOpen = state.batches && state.batches->detail;
    again->setVisible(!photo && !detailOpen);
    chooseAnother->setVisible(photo);
    setTitle(tryAgain, CreateOverlayWords::tryAgain());
    footnote->setText(photo ? CreateOverlayWords::deviceWording(true, style_.deviceWords) : QString());
    footnote->setVisible(photo);
    changeWords->setEnabled(!state.isSaving);
    tryAgain->setEnabled(!state.isSaving);
    chooseAnother->setEnabled(!state.isSaving);
}

} // namespace YDCreateOverlay
