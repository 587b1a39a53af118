/*
 * Builds the text card form and keeps it in step with the view model. setUp creates chips, fields,
 * stepper and swatches and connects each to a setter of the model; show then reads the state and
 * restyles those same controls. The chips are found again by kind and the swatches by index, so
 * both collections must be filled by setUp before show can mark a selection. Which fields and rows
 * appear depends on the card's kind.
 */
#include "YDCreateOverlay/panels/TextCardPanel.h"

#include "YDControls/text/InsetTextField.h"
#include "YDControls/text/TextLimit.h"
#include "YDCreateOverlay/model/CreateOverlayWords.h"
#include "YDCreateOverlay/stars/StarsButtons.h"
#include "YDCreateOverlay/style/CheckerboardView.h"
#include "YDCreateOverlay/style/Localized.h"
#include "YDCreateOverlay/style/SheetButton.h"
#include "YDCreateOverlay/style/SheetImageView.h"
#include "YDCreateOverlay/style/SheetText.h"
#include "YDCreateOverlay/style/SizedBox.h"
#include "edit-model/YDVideoEditModel/Text.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/parts/StackView.h"

#include <cmath>

namespace YDCreateOverlay {

namespace {

constexpr double cardPanelSpacing = 8;
constexpr double cardSectionSpacing = 16;
constexpr double afterSwatches = 20;
constexpr double starsSpacing = 12;
constexpr double swatchSpacing = 14;
// Room round a swatch for its ring: 4 points out, 2.5 wide.
constexpr double swatchRoom = 6;
constexpr double selectedRingWidth = 2.5;
constexpr double selectedRingOutset = 4;
constexpr double ringWidth = 1;
constexpr double cardPreviewInset = 20;

// The kind chips' row in its sideways scroller, as tall as the row.
class KindsScroller final : public ui::ScrollView {
public:
    // The row moves into the scroller's content view, so it is the scroller that goes into the
    // panel's stack, not the row itself.
    explicit KindsScroller(ui::StackView* row) : row_(row)
    {
        row->setParent(contentView());
        setHeightFollowsWidth();
    }
    // Takes the offered width and lets the row run past it; only when no width is offered does it
    // ask for the row's full width. The height is the row's own in both cases.
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        return QSizeF(size.width() > 0 ? size.width() : row_->sizeThatFits(QSizeF(-1, -1)).width(),
                      row_->sizeThatFits(QSizeF(-1, -1)).height());
    }

protected:
    void layoutSubviews() override
    {
        const QSizeF row = row_->sizeThatFits(QSizeF(-1, -1));
        // The content size is set only when the row's size has changed, for instance after a
        // chip's title or font did. It comes before the base class's layout, which then works with
        // the current size.
        if (contentSize() != row)
            setContentSize(row);
        ui::setFrame(row_, QRectF(QPointF(0, 0), row));
        ui::ScrollView::layoutSubviews();
    }

private:
    ui::StackView* row_;
};

// The checkerboard with the card's preview 20 points in from its edges.
class CardBoard final : public CheckerboardView {
public:
    CardBoard(const CreateOverlayStyle& style, SheetImageView* preview)
        : CheckerboardView(style.colors.checkerLight, style.colors.checkerDark), preview_(preview)
    {
        preview->setParent(this);
    }

protected:
    void layoutSubviews() override
    {
        // On a board 300 by 180 the preview gets 260 by 140, starting at (20, 20).
        ui::setFrame(preview_, bounds().adjusted(cardPreviewInset, cardPreviewInset, -cardPreviewInset, -cardPreviewInset));
    }

private:
    SheetImageView* preview_;
};

YDControls::InsetTextField* cardField(const CreateOverlayStyle& style, const QString& placeholder)
{
    return style.makeTextField(placeholder);
}

} // namespace

// Members are initialised in the order the header declares them, not in the order written here.
// kinds must stay declared before kindsScroller and preview before checkers, because the later one
// takes the earlier pointer and reparents it at once.
TextCardPanel::TextCardPanel(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style)
    : view(new ui::StackView), kinds(new ui::StackView), kindsScroller(new KindsScroller(kinds)),
      firstTitle(wrappingLabel(style.fonts.headline, style.colors.text)), first(cardField(style, QString())),
      secondTitle(wrappingLabel(style.fonts.headline, style.colors.text)), second(cardField(style, localized("Optional"))),
      starsRow(new ui::StackView), starsLabel(wrappingLabel(style.fonts.body, style.colors.text)),
      stepper(makeStarsStepper(style)), swatches(new ui::StackView),
      preview(new SheetImageView), checkers(new CardBoard(style, preview)),
      footnote(wrappingLabel(style.fonts.footnote, style.colors.secondaryText)), viewModel_(std::move(viewModel)),
      style_(style)
{
}

// Doubling turns half stars into whole numbers for rounding: 3.2 becomes 6.4, then 6, then 3. A
// value halfway between two steps goes up, so 3.25 gives 3.5. The clamp comes last, so 0.2 rounds
// to 0 and ends as 1, and 7 ends as 5.
double TextCardPanel::snappedStars(double value)
{
    // std::round takes halves away from zero.
    return std::min(std::max(std::round(value * 2) / 2, 1.0), 5.0);
}

// Call once and before show. A second call would add every part again and append a second run of
// swatches, whose positions would no longer match the colour indexes.
void TextCardPanel::setUp()
{
    view->setAxis(ui::StackView::Axis::vertical);
    view->setSpacing(cardPanelSpacing);

    kinds->setAxis(ui::StackView::Axis::horizontal);
    kinds->setSpacing(cardPanelSpacing);
    // The colours are left to show, which sets them by selection; only shape, size, title and font
    // are fixed here.
    for (TextCardKind kind : allTextCardKinds()) {
        SheetButtonConfiguration look = SheetButtonConfiguration::filled();
        look.corners = SheetButtonConfiguration::Corners::capsule;
        look.size = SheetButtonConfiguration::Size::medium;
        look.title = CreateOverlayWords::textCardKindTitle(kind);
        look.font = style_.fonts.footnote;
        look.textStyle = ui::TextStyle::footnote;
        auto* chip = new SheetButton;
        chip->setConfiguration(look);
        // The chips are this panel's view's: their actions cannot outlive the panel.
        chip->setPrimaryAction([this, kind] { viewModel_->setTextKind(kind); });
        chips_[kind] = chip;
        kinds->addArrangedSubview(chip);
    }
    kindsScroller->setShowsHorizontalScrollIndicator(false);
    kindsScroller->setShowsVerticalScrollIndicator(false);

    for (YDControls::InsetTextField* field : {first, second}) {
        field->shouldChangeCharacters = [](const QString& text, ui::TextRange range, const QString& replacement) {
            return YDControls::TextLimit::fits(text, range, replacement, CreateOverlayViewModel::textLineLimit);
        };
        // The field pointer is captured by value, since the loop variable is gone by the time
        // Return is pressed.
        field->shouldReturn = [field] {
            field->clearFocus();
            return false;
        };
    }
    first->setObjectName(QStringLiteral("createOverlay.cardFirst"));
    first->addEditingChangedAction([this] {
        // Cuts the text to the limit in graphemes, so a character made of several code points is
        // kept or dropped whole. Only the value sent to the model is cut; the field's text is not
        // touched here.
        viewModel_->setTextFirst(YDVideoEditModel::leadingGraphemes(first->text(), CreateOverlayViewModel::textLineLimit));
    });
    second->addEditingChangedAction([this] {
        viewModel_->setTextSecond(YDVideoEditModel::leadingGraphemes(second->text(), CreateOverlayViewModel::textLineLimit));
    });

    stepper->setMinimumValue(1);
    stepper->setMaximumValue(5);
    stepper->setStepValue(0.5);
    ui::Control* stepperControl = stepper->control();
    stepperControl->setAccessibilityLabel(localized("Stars"));
    // Snapping here keeps the value sent to the model on the half-star grid, whatever fraction the
    // stepper reports.
    stepperControl->addAction(ui::ControlEvent::valueChanged,
                              [this] { viewModel_->setStars(snappedStars(stepper->value())); });
    starsRow->setAxis(ui::StackView::Axis::horizontal);
    starsRow->setAlignment(ui::StackView::Alignment::center);
    starsRow->setSpacing(starsSpacing);
    starsRow->addArrangedSubview(starsLabel);
    starsRow->addArrangedSubview(stepperControl);
    starsRow->setFlexibleView(starsLabel);

    auto* colorTitle = wrappingLabel(style_.fonts.headline, style_.colors.text);
    colorTitle->setText(localized("Color"));
    colorTitle->setAccessibilityTraits(ui::AccessibilityTrait::header);

    swatches->setAxis(ui::StackView::Axis::horizontal);
    swatches->setAlignment(ui::StackView::Alignment::center);
    // Each swatch brings 6 points of room on either side, so the stack adds only 14 - 12 = 2 to
    // leave 14 between neighbouring discs.
    swatches->setSpacing(swatchSpacing - 2 * swatchRoom);
    // The colours are read once, here. The number and order of swatches stay fixed afterwards, and
    // a swatch's position is the index the model receives.
    const auto& colors = viewModel_->look().colors;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        SheetButtonConfiguration look = SheetButtonConfiguration::filled();
        look.corners = SheetButtonConfiguration::Corners::capsule;
        look.baseBackground = colors[i].fill;
        look.strokeColor = style_.colors.secondaryText;
        look.strokeWidth = ringWidth;
        // The button has no title, so its insets alone give its size: 22 on each side makes 44 by
        // 44.
        look.contentInsets = ui::EdgeInsets{swatchSide / 2, swatchSide / 2, swatchSide / 2, swatchSide / 2};
        auto* swatch = new SheetButton;
        swatch->setOutsetRoom(swatchRoom);
        swatch->setConfiguration(look);
        swatch->setAccessibilityLabel(colors[i].name);
        swatch->setPrimaryAction([this, index = int(i)] { viewModel_->setTextColor(index); });
        swatchButtons_.push_back(swatch);
        swatches->addArrangedSubview(swatch);
    }
    // The empty view takes up the spare width, so the swatches stay together instead of spreading
    // along the row.
    auto* spacer = new ui::View;
    swatches->addArrangedSubview(spacer);
    swatches->setFlexibleView(spacer);

    checkers->setCornerRadius(style_.cornerRadius);
    checkers->setContinuousCorners(true);
    checkers->setIsAccessibilityElement(true);
    checkers->setAccessibilityTraits(ui::AccessibilityTrait::image);
    preview->setContentMode(SheetImageView::ContentMode::scaleAspectFit);
    auto* board = new SizedBox(checkers, {.height = previewHeight});

    for (QWidget* part : std::initializer_list<QWidget*>{kindsScroller, firstTitle, first, secondTitle, second, starsRow,
                                                         colorTitle, swatches, board, footnote})
        view->addArrangedSubview(part);
    // These gaps set the sections apart: chips, texts, stars and colours, with a slightly larger
    // one of 20 before the board.
    view->setCustomSpacing(cardSectionSpacing, kindsScroller);
    view->setCustomSpacing(cardSectionSpacing, second);
    view->setCustomSpacing(cardSectionSpacing, starsRow);
    view->setCustomSpacing(afterSwatches, swatches);
}

void TextCardPanel::show(const CreateOverlayViewModel::State& state)
{
    const CreateOverlayViewModel::Text& text = state.text;
    const TextCard& card = text.card;
    // Every chip is restyled, not just the new choice, so the one chosen before loses its accent
    // colour and its selected trait.
    for (const auto& [kind, chip] : chips_) {
        const bool selected = kind == card.kind;
        if (auto look = chip->configuration()) {
            look->baseBackground = selected ? style_.colors.accent : style_.colors.surface;
            look->baseForeground = selected ? style_.colors.onAccent : style_.colors.text;
            chip->setConfiguration(std::move(look));
        }
        chip->setAccessibilityTraits(selected ? ui::AccessibilityTrait::button | ui::AccessibilityTrait::selected
                                              : ui::AccessibilityTraits(ui::AccessibilityTrait::button));
    }

    // The two titles mark absence differently: the first is an optional, the second an empty
    // string. A field is shown only together with its title, and the title also serves as its
    // accessible name.
    const CreateOverlayWords::FieldTitles titles = CreateOverlayWords::textCardFieldTitles(card.kind);
    firstTitle->setText(titles.first.value_or(QString()));
    firstTitle->setVisible(titles.first.has_value());
    first->setVisible(titles.first.has_value());
    first->setAccessibleName(titles.first.value_or(QString()));
    secondTitle->setText(titles.second);
    secondTitle->setVisible(!titles.second.isEmpty());
    second->setVisible(!titles.second.isEmpty());
    second->setAccessibleName(titles.second);

    // The comparison avoids setting a text the field already has, as happens when the state merely
    // echoes an edit. Once focus has left, the next show brings in the model's text.
    if (!first->hasFocus() && first->text() != card.first)
        first->setText(card.first);
    if (!second->hasFocus() && second->text() != card.second)
        second->setText(card.second);

    // Label and stepper are updated even while the row is hidden, so they are right as soon as the
    // kind becomes a star rating.
    starsRow->setVisible(card.kind == TextCardKind::starRating);
    starsLabel->setText(CreateOverlayWords::starsLabel(card.stars));
    stepper->setValue(card.stars);

    for (std::size_t i = 0; i < swatchButtons_.size(); ++i) {
        SheetButton* swatch = swatchButtons_[i];
        // If the state's colour index matches no swatch, none is marked as selected.
        const bool selected = int(i) == text.color;
        if (auto look = swatch->configuration()) {
            look->strokeColor = selected ? style_.colors.text : style_.colors.secondaryText;
            look->strokeWidth = selected ? selectedRingWidth : ringWidth;
            // The chosen ring is moved out and thickened within the room reserved in setUp;
            // setting the outset back to 0 returns a deselected swatch to its thin edge.
            look->strokeOutset = selected ? selectedRingOutset : 0;
            swatch->setConfiguration(std::move(look));
        }
        swatch->setAccessibilityTraits(selected ? ui::AccessibilityTrait::button | ui::AccessibilityTrait::selected
                                                : ui::AccessibilityTraits(ui::AccessibilityTrait::button));
    }

    // With no preview in the state, a null image takes the place of the previous card's picture.
    preview->setImage(text.preview.value_or(QImage()));
    checkers->setAccessibilityLabel(card.displayName());
    footnote->setText(CreateOverlayWords::deviceWording(false, style_.deviceWords));
}

} // namespace YDCreateOverlay
