/*
 * Shows a code field with its rules, problem text and claim button, and ties them to the claim
 * model in both directions. Typing is checked by shouldChange(), which lets through an edit whose
 * result is already in normal form or else arranges a normalised insert, and the new text goes to
 * the model's update(). The model's states come back on the main thread into render(), and its
 * notices into a toast. Return and the button both call the model's claim().
 */
#include "Pellora/earnings/EarningsCodeViewController.h"

#include "platform/ui/TabOrder.h"

#include "Pellora/earnings/model/EarningsWording.h"
#include "Pellora/common/parts/SheetColumnView.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/parts/StackView.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTimer>

namespace Pellora {

using PelloraUI::PelloraLabel;
using Style = PelloraUI::PelloraType::Style;
using Tokens = YDDesignSystem::ColorTokens;

namespace {

QString codeWords(const char* text) { return QCoreApplication::translate("EarningsCodeViewController", text); }

} // namespace

EarningsCodeViewController::EarningsCodeViewController(std::shared_ptr<EarningsCodeViewModel> viewModel,
                                                       YDDesignSystem::ComponentTheme theme,
                                                       PelloraUI::PelloraHaptics& haptics)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme)), haptics_(haptics),
      field_(new PelloraUI::PelloraTextField(theme_, PelloraUI::PelloraTextField::Kind::code(),
                                             EarningsWording::codePlaceholder())),
      rules_(new PelloraLabel(theme_, Style::footnote, &Tokens::textSecondary)),
      problem_(new PelloraLabel(theme_, Style::footnote, &Tokens::destructive)),
      toaster_(std::make_unique<PelloraUI::PelloraToaster>(theme_))
{
    navigationItem().title = EarningsWording::earningsTitle();
    navigationItem().leftBarButtonItem = std::make_shared<PelloraUI::PelloraBackBarItem>(this, theme_);
}

// A piece with a parent is deleted by that parent; one without, as when the screen goes before its
// view has loaded, is deleted here. claimButton_ can still be null, as claimButton() makes it on
// first use.
EarningsCodeViewController::~EarningsCodeViewController()
{
    // Until the view holds them the pieces are ours.
    for (QWidget* piece : std::initializer_list<QWidget*>{field_, rules_, problem_, claimButton_})
        if (piece && !piece->parent())
            delete piece;
}

PelloraUI::PelloraButton* EarningsCodeViewController::claimButton()
{
    if (!claimButton_) {
        claimButton_ = new PelloraUI::PelloraButton(theme_, EarningsWording::claimCodeAction(), std::nullopt,
                                                    PelloraUI::PelloraButton::Treatment::record,
                                                    PelloraUI::PelloraButton::Size::regular, ui::guarded(this, [this] {
                                                        viewModel_->claim();
                                                    }));
        claimButton_->setAccessibilityIdentifier(QStringLiteral("earnings.code.claim"));
    }
    return claimButton_;
}

QString EarningsCodeViewController::problemText(const EarningsCodeViewModel::Problem& problem)
{
    if (problem.kind == EarningsCodeViewModel::Problem::Kind::taken)
        return codeWords("%1 isn’t available. Try another.").arg(problem.code);
    return EarningsWording::codeInvalidProblem();
}

void EarningsCodeViewController::viewDidLoad()
{
    const auto& spacing = YDDesignSystem::spacing();

    auto* title = new PelloraLabel(theme_, Style::cardTitle, &Tokens::textPrimary);
    title->setText(EarningsWording::pickCodeTitle());
    title->setAccessibilityTraits(ui::AccessibilityTrait::header);
    auto* detail = new PelloraLabel(theme_, Style::body, &Tokens::textSecondary);
    detail->setText(EarningsWording::pickCodeDetail());
    auto* caption = new PelloraLabel(theme_, Style::captionStrong, &Tokens::textSecondary);
    caption->setText(QLocale().toUpper(EarningsWording::yourCodeTitle()));
    // The field carries the same words as its accessible name, so the caption is kept from being
    // an element of its own and repeating them.
    caption->setIsAccessibilityElement(false);
    rules_->setText(EarningsWording::codeRules());
    // Hidden before the first render(), which reads this to tell a new problem from one already on
    // screen.
    problem_->hide();

    ui::TextField* text = field_->field();
    text->setAccessibleName(EarningsWording::yourCodeTitle());
    text->setObjectName(QStringLiteral("earnings.code.field"));
    text->shouldChangeCharacters = [this, alive = ui::watch(this)](const QString& before, ui::TextRange range, const QString& replacement) {
        return alive && shouldChange(before, range, replacement);
    };
    text->shouldReturn = [this, alive = ui::watch(this)] {
        if (alive)
            viewModel_->claim();
        return false;
    };
    text->addEditingChangedAction(ui::guarded(this, [this] {
        codeEdited();
    }));

    auto* header = new ui::StackView;
    header->setAxis(ui::StackView::Axis::vertical);
    header->setSpacing(spacing.quarter);
    header->addArrangedSubview(title);
    header->addArrangedSubview(detail);

    auto* code = new ui::StackView;
    code->setAxis(ui::StackView::Axis::vertical);
    code->setSpacing(spacing.half);
    for (QWidget* view : std::initializer_list<QWidget*>{caption, field_, rules_, problem_})
        code->addArrangedSubview(view);
    auto* card = new PelloraUI::PelloraCardView(theme_, PelloraUI::PelloraCardView::Style::plain, code,
                                                PelloraUI::PelloraCardView::standardInsets());

    auto* body = new SheetColumnView(claimButton());
    body->column()->setSpacing(spacing.threeQuarters);
    body->column()->addArrangedSubview(header);
    body->column()->addArrangedSubview(card);
    setView(body);
    subscriptions().add(theme_.bindToView<ui::View>(body, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));

    // Equal states in a row are dropped, so render() runs for changes. States and notices are both
    // moved to the main thread before they touch views.
    bind(viewModel_->statePublisher().receiveOnMain().removeDuplicates(), [this](const EarningsCodeViewModel::State& state) {
        render(state);
    });
    bind(viewModel_->notices().receiveOnMain(), [this](const QString& notice) {
        showNotice(notice);
    });
    // A stack's screens hear of their appearance only as its root: the view loads as it
    // is about to show, so the field takes the keyboard on the next turn as well.
    QTimer::singleShot(0, text, [this, text] {
        // The field is the timer's context, so the call is dropped if the field is destroyed
        // first. By this turn the field may not be visible or the focus may be held elsewhere,
        // hence both checks.
        if (text->isVisible() && !ui::focusIsHeldOutside(viewIfLoaded()))
            text->setFocus(Qt::OtherFocusReason);
    });
}

void EarningsCodeViewController::viewDidAppear(bool)
{
    // The keyboard goes to the code at once, unless the sidebar's keys that chose the
    // section hold it.
    if (!ui::focusIsHeldOutside(viewIfLoaded()))
        field_->field()->setFocus(Qt::OtherFocusReason);
}

void EarningsCodeViewController::render(const EarningsCodeViewModel::State& state)
{
    PelloraUI::PelloraButton* button = claimButton();
    // The button needs at least three characters: "AB" leaves it off and "ABC" turns it on.
    button->setEnabled(state.code.size() > 2);
    button->setLoading(state.isClaiming);
    if (state.problem) {
        // Read before show() changes it. The haptic and the announcement come when a problem
        // appears, and not again while one stays on screen, even if its text changes.
        const bool wasHidden = problem_->isHidden();
        problem_->setText(problemText(*state.problem));
        problem_->show();
        if (wasHidden) {
            haptics_.play(PelloraUI::PelloraHaptic::error);
            ui::postAccessibilityAnnouncement(problem_->text());
        }
    } else {
        problem_->hide();
    }
    // Rules and problem take turns: after a render one of the two labels is shown and the other
    // hidden, and the field's refused look follows the problem.
    rules_->setHidden(state.problem.has_value());
    field_->setRefused(state.problem.has_value());
    if (auto* body = dynamic_cast<ui::View*>(viewIfLoaded()))
        body->setNeedsLayout();
}

void EarningsCodeViewController::showNotice(const QString& text)
{
    // The error toast plays the error haptic itself.
    toaster_->show(text, PelloraUI::PelloraToaster::Feel::error, std::nullopt, view());
}

void EarningsCodeViewController::codeEdited()
{
    ui::TextField* text = field_->field();
    const QString code = EarningsCodeViewModel::normalized(text->text());
    // Text is written back only when it differs, so an edit that is already normal does not
    // disturb the field. The model is told either way.
    if (text->text() != code)
        text->setText(code);
    viewModel_->update(code);
}

bool EarningsCodeViewController::shouldChange(const QString& before, ui::TextRange range, const QString& replacement)
{
    // Edits are refused while a claim runs, so the code in the field stays the one being claimed.
    if (viewModel_->state().isClaiming)
        return false;
    if (range.location < 0 || range.length < 0 || range.location + range.length > before.size())
        return false;
    const QString proposed = before.left(range.location) + replacement + before.mid(range.location + range.length);
    // When the whole result is already normal, the field makes the edit itself and keeps its own
    // cursor handling.
    if (EarningsCodeViewModel::normalized(proposed) == proposed)
        return true;
    // Not in normal form: put in what fits of the normalised replacement ourselves.
    const qsizetype room = std::max<qsizetype>(0, EarningsCodeViewModel::maximumLength - (before.size() - range.length));
    // Room is the maximum less what stays once the selection is taken out: in a text of 10 with 3
    // selected, 7 stay, so the room is the maximum minus 7. The normalised replacement is cut to
    // that, and if nothing is left the edit is simply refused.
    const QString insert = EarningsCodeViewModel::normalized(replacement).left(room);
    if (insert.isEmpty())
        return false;
    // The field is inside its own edit now; the replacement follows once it has refused.
    QTimer::singleShot(0, field_->field(), ui::guarded(this, [this, before, range, insert] {
        ui::TextField* text = field_->field();
        // If the text changed before this turn came, the saved range no longer belongs to it, so
        // the insert is dropped.
        if (text->text() != before)
            return;
        text->setText(before.left(range.location) + insert + before.mid(range.location + range.length));
        // The cursor goes just after the insert, as in a plain paste: location 2 with 3 characters
        // inserted puts it at 5.
        text->setCursorPosition(int(range.location + insert.size()));
        // The model is told here directly, without counting on the editing-changed action for text
        // set from code.
        viewModel_->update(text->text());
    }));
    return false;
}

} // namespace Pellora
