/*
 * Builds the card once, then only changes its texts, visibility and enabled states from whole
 * model states. Clicks travel the other way: each button calls the shared model, and what follows
 * comes back as a new state on its publisher. The constructor renders the current state itself
 * before it binds, so the card is filled without waiting for a delivery. What render hides decides
 * the height that sizeThatFits reports, so each drawn state ends with a request for new layout.
 */
#include "YDScripts/entry/ScriptsEntryView.h"

#include "YDScripts/ScriptsWords.h"
#include "YDScripts/views/ScriptsButton.h"
#include "YDScripts/views/ScriptsLayout.h"
#include "YDScripts/views/ScriptsStack.h"
#include "platform/ui/LifeToken.h"

#include <QPointer>

namespace YDScripts {

namespace {

// The label is made without a parent, so each caller has to place it in the card. The text style
// goes with the font so that the label can follow the user's content size setting.
ui::Label* entryLabel(const QFont& font, const ui::Color& color, int lines, ui::TextStyle textStyle)
{
    auto* label = new ui::Label;
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    label->setAdjustsFontForContentSizeCategory(true, textStyle);
    return label;
}

// An action that does nothing once the view is gone.
template <typename Call>
std::function<void()> onModel(ScriptsEntryView* view, Call call)
{
    // The model is reached through the view at the moment of the click. The action holds no shared
    // pointer to it, so a button never prolongs the model's life.
    QPointer<ScriptsEntryView> weak(view);
    return [weak, call] {
        if (weak)
            call(*weak->viewModel);
    };
}

} // namespace

// The parameters share their names with the members and are moved from, so everything after that
// reads this->style and this->viewModel; a bare `style` in here would be the emptied parameter.
// The header declares style ahead of the widgets, which is why their initializers can already use
// it. The write row and its two buttons start null because their configurations are put together
// in the body.
ScriptsEntryView::ScriptsEntryView(std::shared_ptr<ScriptsEntryViewModel> viewModel, ScriptsStyle style)
    : viewModel(std::move(viewModel)),
      style(std::move(style)),
      card_(ScriptsStack::vertical(spacing)),
      productKey_(entryLabel(this->style.fonts.footnote, this->style.colors.secondaryText, 0, ui::TextStyle::footnote)),
      productName_(entryLabel(this->style.fonts.headline, this->style.colors.text, 2, ui::TextStyle::headline)),
      productRow_(ScriptsStack::horizontal(productSpacing)),
      editProduct_(this->style.plainButton(this->style.fonts.body)),
      addProduct_(this->style.plainButton(this->style.fonts.body)),
      writeRow_(nullptr),
      write_(nullptr),
      count_(nullptr),
      needs_(this->style.plainButton(this->style.fonts.footnote)),
      notice_(entryLabel(this->style.fonts.footnote, this->style.colors.problem, 0, ui::TextStyle::footnote)),
      chooseFrameworks_(this->style.plainButton(this->style.fonts.footnote)),
      moreSaved_(this->style.plainButton(this->style.fonts.footnote))
{
    setAccessibilityIdentifier(QStringLiteral("scripts.entry"));
    // Texts wrap, so the height depends on the width given; sizeThatFits supplies that height.
    setHeightFollowsWidth();

    // The product: its key above its name, and Edit at the end.
    auto* labels = ScriptsStack::vertical(keySpacing);
    labels->addArrangedSubview(productKey_);
    labels->addArrangedSubview(productName_);
    productRow_->setAlignment(ui::StackView::Alignment::center);
    productRow_->addArrangedSubview(labels);
    productRow_->addArrangedSubview(editProduct_);
    // The labels take the spare width, which keeps Edit at the far end for a short name too.
    productRow_->setFlexibleView(labels);
    editProduct_->setTitle(ScriptsWords::edit());
    editProduct_->setAccessibilityIdentifier(QStringLiteral("scripts.entry.editProduct"));
    editProduct_->setPrimaryAction(onModel(this, [](ScriptsEntryViewModel& model) { model.openProduct({}); }));
    addProduct_->setTitle(ScriptsWords::addProduct());
    addProduct_->setAccessibilityIdentifier(QStringLiteral("scripts.entry.addProduct"));
    // The same call as Edit makes. Render never shows both, as Edit's row needs a product name and
    // this button needs there to be none.
    addProduct_->setPrimaryAction(onModel(this, [](ScriptsEntryViewModel& model) { model.openProduct({}); }));

    // The write row: Write Scripts and the count menu on the accent bar.
    ScriptsButton::Configuration writeLook;
    writeLook.kind = ScriptsButton::Kind::plain;
    writeLook.title = ScriptsWords::writeScripts();
    writeLook.foreground = this->style.colors.onAccent;
    writeLook.font = this->style.fonts.button;
    writeLook.textStyle = ui::TextStyle::headline;
    writeLook.alignment = Qt::AlignLeft;
    write_ = new ScriptsButton(std::move(writeLook));
    write_->setAccessibilityIdentifier(QStringLiteral("scripts.entry.write"));
    write_->setPrimaryAction(onModel(this, [](ScriptsEntryViewModel& model) { model.write(); }));

    // No title is set here, since render writes it from the state's count.
    ScriptsButton::Configuration countLook;
    countLook.kind = ScriptsButton::Kind::plain;
    countLook.foreground = this->style.colors.onAccent;
    countLook.image = this->style.icons.menu;
    countLook.imageFont = this->style.fonts.caption;
    countLook.imagePlacement = ScriptsButton::ImagePlacement::trailing;
    countLook.imagePadding = 4;
    countLook.font = this->style.fonts.footnote;
    countLook.textStyle = ui::TextStyle::footnote;
    countLook.numberOfLines = 1;
    count_ = new ScriptsButton(std::move(countLook));
    count_->setAccessibilityIdentifier(QStringLiteral("scripts.entry.count"));
    // A plain click opens the menu, so this button gets no primary action; the menu's entries do
    // the work.
    count_->setShowsMenuAsPrimaryAction(true);

    auto* row = ScriptsStack::horizontal(8);
    row->setAlignment(ui::StackView::Alignment::center);
    row->setLayoutMargins(ui::EdgeInsets{4, 10, 4, 10});
    row->addArrangedSubview(write_);
    row->addArrangedSubview(count_);
    row->setFlexibleView(write_);
    row->setBackgroundColor(this->style.colors.accent);
    row->setMinimumHeight(int(writeRowMinimumHeight));
    // The member is typed as a plain view, so the stack's own settings are made through the local
    // pointer.
    writeRow_ = row;

    needs_->setAccessibilityIdentifier(QStringLiteral("scripts.entry.needs"));
    // The configuration is a copy: changing it has no effect until it is set back. Starting from
    // the present one keeps the rest of the plain button's look.
    auto needsLook = needs_->configuration();
    needsLook.alignment = Qt::AlignHCenter;
    needs_->setConfiguration(std::move(needsLook));
    needs_->setPrimaryAction(onModel(this, [](ScriptsEntryViewModel& model) { model.editNeeds(); }));

    // The links: frameworks at the leading end, the saved count at the trailing end.
    for (ScriptsButton* link : {chooseFrameworks_, moreSaved_}) {
        auto look = link->configuration();
        look.foreground = this->style.colors.secondaryText;
        link->setConfiguration(std::move(look));
    }
    chooseFrameworks_->setTitle(ScriptsWords::chooseFrameworks());
    chooseFrameworks_->setAccessibilityIdentifier(QStringLiteral("scripts.entry.frameworks"));
    chooseFrameworks_->setPrimaryAction(onModel(this, [](ScriptsEntryViewModel& model) { model.chooseFrameworks(); }));
    moreSaved_->setAccessibilityIdentifier(QStringLiteral("scripts.entry.saved"));
    moreSaved_->setPrimaryAction(onModel(this, [](ScriptsEntryViewModel& model) { model.showSaved(); }));
    auto* links = ScriptsStack::horizontal(12);
    // An empty view takes the spare width between the links, so the saved link stays at the
    // trailing end even when the frameworks link is hidden.
    auto* spacer = new ui::View;
    links->addArrangedSubview(chooseFrameworks_);
    links->addArrangedSubview(spacer);
    links->addArrangedSubview(moreSaved_);
    links->setFlexibleView(spacer);

    card_->addArrangedSubview(productRow_);
    card_->addArrangedSubview(addProduct_);
    card_->addArrangedSubview(writeRow_);
    card_->addArrangedSubview(needs_);
    card_->addArrangedSubview(notice_);
    card_->addArrangedSubview(links);
    // Set after both views because either may be the one standing above the write row.
    card_->setCustomSpacing(afterProduct, productRow_);
    card_->setCustomSpacing(afterProduct, addProduct_);
    card_->setCustomSpacing(0, needs_);
    pinEdges(card_, this);

    // Must come after all widgets exist, as render touches nearly every one. If the publisher then
    // delivers this same state, render drops it.
    render(this->viewModel->state());
    bind(this->viewModel->statePublisher().receiveOnMain().removeDuplicates(),
         [this](const ScriptsEntryViewModel::State& state) { render(state); });
}

void ScriptsEntryView::render(const ScriptsEntryViewModel::State& state)
{
    // Before the first drawing drawn_ is empty, which equals no state, so the first call always
    // draws.
    if (drawn_ == state)
        return;
    drawn_ = state;
    using Kind = ScriptsEntryViewModel::Load::Kind;
    const Kind load = state.load.kind;
    const bool ready = load == Kind::ready;
    // Empty both for no product and for a product without a name, so the two cases look the same
    // on the card.
    const std::optional<QString> name = state.product ? state.product->name() : std::nullopt;

    setHidden(load == Kind::unavailable);
    productKey_->setText(ScriptsWords::forProduct(state.brand));
    productName_->setText(name.value_or(QString()));
    productRow_->setHidden(!name);
    // With a name the product row shows under every load kind. Without one, Add Product shows only
    // when ready, so a nameless card that is still loading shows neither.
    addProduct_->setHidden(name || !ready);

    // Only loading disables writing; after a failure a click still reaches the model. The count
    // menu is stricter and needs ready.
    write_->setEnabled(load != Kind::loading);
    // Dims the whole row, count menu included, by the write button's state alone.
    ui::setWidgetAlpha(writeRow_, write_->isEnabled() ? 1.0 : dimmedAlpha);
    count_->setTitle(ScriptsWords::scriptCount(state.count));
    count_->setEnabled(ready);
    // Built anew for each state because the entries' flags depend on it.
    std::vector<ScriptsButton::MenuItem> items;
    for (const ScriptCount each : {ScriptCount::one, ScriptCount::two, ScriptCount::three}) {
        // The flag is true for the current count only while no framework is chosen. With a count
        // of two and nothing chosen, the entry for two alone gets it; with one framework chosen,
        // no entry does.
        items.push_back({ScriptsWords::scriptCount(each), each == state.count && state.chosen.empty(), ui::guarded(this, [this, each] {
                             viewModel->setCount(each);
                         })});
    }
    count_->setMenu(std::move(items));

    const std::vector<ScriptField> missing = state.missingFields();
    QStringList labels;
    for (const ScriptField& field : missing)
        labels << field.label;
    needs_->setTitle(ScriptsWords::needs(labels));
    // Needs all three: a ready context, a named product and at least one missing field. Without a
    // name, Add Product stands in its place.
    needs_->setHidden(!ready || !name || missing.empty());

    // Cleared for every other load kind, so an earlier failure's text does not linger in the
    // hidden label.
    notice_->setText(load == Kind::failed && state.load.notice ? ScriptsWords::failure(*state.load.notice) : QString());
    notice_->setHidden(load != Kind::failed);
    chooseFrameworks_->setHidden(!ready || state.frameworks.empty());
    const int more = state.moreSavedCount();
    moreSaved_->setTitle(ScriptsWords::moreSaved(more));
    moreSaved_->setHidden(!ready || more == 0);
    // The row of links has no member, so it is reached as the links' parent. It is hidden when
    // both links are, and so has to come after their own setHidden calls. isHidden reads each
    // link's own flag; a visibility test would also fail because of a hidden parent, and the row
    // could then never come back.
    chooseFrameworks_->parentWidget()->setHidden(chooseFrameworks_->isHidden() && moreSaved_->isHidden());
    // Rows that appear or vanish change the height, so the surrounding layout is told to ask
    // again.
    updateGeometry();
}

QSizeF ScriptsEntryView::sizeThatFits(const QSizeF& size) const
{
    // A hidden card keeps the offered width but claims no height.
    if (isHidden())
        return QSizeF(size.width(), 0);
    // Only the width counts; the offered height is ignored.
    return ui::fittingSize(card_, size.width());
}

void ScriptsEntryView::layoutSubviews()
{
    // The radius depends on the laid-out height, so it is set here and not in the constructor.
    // With no radius in the style, a row 52 high gets 26, which makes its ends fully round.
    const double height = writeRow_->height();
    writeRow_->setCornerRadius(style.buttonCornerRadius.value_or(height / 2));
}

} // namespace YDScripts
