/*
 * Lays the tag picker out once, then redraws it from the states its model publishes. Taps, Return
 * and Done only call the model; no control marks itself, so a row changes its mark when the
 * resulting state comes back through render. Each differing state rebuilds the full list of rows,
 * and an equal one is dropped.
 */
#include "Pellora/project/TagsViewController.h"

#include "Pellora/common/PickerSheet.h"
#include "Pellora/common/parts/SheetColumnView.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>
#include <QPointer>

namespace Pellora {

using PelloraUI::PelloraRow;
using Mark = TagsViewModel::Mark;

namespace {

QString tagsWords(const char* text) { return QCoreApplication::translate("TagsViewController", text); }

} // namespace

// The controls are built from the member theme_, not the parameter, which has been moved from by
// then. This relies on theme_ being declared before them in the class, as members initialize in
// declaration order.
TagsViewController::TagsViewController(std::shared_ptr<TagsViewModel> viewModel, PelloraUI::ComponentTheme theme)
    : viewModel_(std::move(viewModel))
    , theme_(std::move(theme))
    , field_(new PelloraUI::PelloraTextField(theme_, PelloraUI::PelloraTextField::Kind::text(PelloraUI::PelloraSymbol::add),
                                             tagsWords("New tag")))
    , group_(new PelloraUI::PelloraGroupView(theme_, {}))
    , toaster_(new PelloraUI::PelloraToaster(theme_, this))
{
    field_->field()->setObjectName(QStringLiteral("tags.newTag"));
    group_->setObjectName(QStringLiteral("tags.list"));
}

void TagsViewController::viewDidLoad()
{
    // Cancel drops the choices, also while a save runs: nothing has been written then.
    const SheetBarItem cancel(theme_, tagsWords("Cancel"), QStringLiteral("tags.cancel"), false, ui::guarded(this, [this] {
        viewModel_->router().close();
    }));
    navigationItem().leftBarButtonItem = cancel.item;
    // Kept as a member, unlike Cancel, because render switches its button off while a save runs.
    doneItem_ = SheetBarItem(theme_, tagsWords("Done"), QStringLiteral("tags.done"), true, ui::guarded(this, [this] {
        viewModel_->done();
    }));
    navigationItem().rightBarButtonItems = {doneItem_.item};

    ui::TextField* text = field_->field();
    text->setAutocapitalizationType(ui::TextAutocapitalization::none);
    text->shouldReturn = [this, alive = ui::watch(this)] {
        if (alive) {
            ui::TextField* typed = field_->field();
            // The name is copied out before the field is cleared, so the model still gets what was
            // typed.
            const QString name = typed->text();
            typed->setText(QString());
            viewModel_->create(name);
        }
        return false;
    };

    const YDDesignSystem::Spacing spacing;
    auto* body = new SheetColumnView(nullptr, SheetColumnStyle{.top = spacing.half, .side = spacing.regular,
                                                               .columnBottom = spacing.double_});
    ui::StackView* column = body->column();
    column->setSpacing(spacing.half);
    field_->setMinimumHeight(int(PelloraUI::PelloraTextField::minimumHeight));
    column->addArrangedSubview(field_);
    column->addArrangedSubview(group_);
    column->addArrangedSubview(
        new PelloraUI::PelloraFootnote(theme_, tagsWords("Tap a tag to add it to every selected clip, or tap again to take it off.")));
    column->addArrangedSubview(new PelloraUI::PelloraFootnote(theme_, tagsWords("Search and the Auto Edit picker can filter by tag.")));
    // Wider gaps set the field and the rows apart, while the two notes keep the column's half
    // spacing between them.
    column->setCustomSpacing(spacing.threeQuarters, field_);
    column->setCustomSpacing(spacing.threeQuarters, group_);
    setView(body);
    bindPickerBackground(*this, body, theme_);
    // Comes last because render writes to the Done button and the views made above. A state drawn
    // before doneItem_ was set would skip the button yet be remembered as drawn, and an equal
    // state would not correct it.
    followPickerModel(*this, viewModel_, toaster_, [this](const TagsViewModel::State& state) { render(state); });
}

void TagsViewController::render(const TagsViewModel::State& state)
{
    // An empty drawn_ equals no state, so the first one is drawn even if it holds only defaults.
    if (drawn_ == state)
        return;
    drawn_ = state;
    showPickerTitle(*this, state.title);
    if (doneItem_.button)
        doneItem_.button->setEnabled(!state.isSaving);
    field_->field()->setEnabled(!state.isCreating);
    group_->setHidden(state.rows.empty());

    std::vector<PelloraRow> rows;
    rows.reserve(state.rows.size());
    for (const auto& row : state.rows) {
        PelloraRow made;
        made.leading = PelloraRow::Leading::makeSymbol(PelloraUI::PelloraSymbol::tag);
        made.title = row.tag.name;
        made.titleStyle = PelloraUI::PelloraType::Style::body;
        made.titleColor = &YDDesignSystem::ColorTokens::textPrimary;
        made.subtitle = TagsViewModel::markSubtitle(row.mark, state.clipCount);
        // A tag on none of the clips gets no trailing mark.
        if (row.mark.kind == Mark::Kind::all)
            made.trailing = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::check);
        else if (row.mark.kind == Mark::Kind::some)
            made.trailing = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::mixed);
        made.accessibilityIdentifier = QStringLiteral("tags.tag.") + row.tag.id;
        // Captures the tag's id rather than its row or index, so the tap still names the right tag
        // after the list is rebuilt in another order.
        made.action = ui::guarded(this, [this, id = row.tag.id] {
            viewModel_->toggle(id);
        });
        rows.push_back(std::move(made));
    }
    group_->setRows(rows);
    // New rows can change the height of the content, so a loaded view is laid out again; without
    // one the cast gives null and nothing happens.
    if (auto* body = dynamic_cast<ui::View*>(viewIfLoaded()))
        body->setNeedsLayout();
}

} // namespace Pellora
