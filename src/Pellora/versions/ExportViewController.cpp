/*
 * Builds the export sheet: a lede, the quality rows, a footnote and one button. The count and
 * place name are read from the view model when the view loads and fill the texts; the quality rows
 * stay live through their own binding. Cancel and Export both leave through the router, and Export
 * hands over the settings the quality model holds at that moment.
 */
#include "Pellora/versions/ExportViewController.h"

#include "Pellora/common/parts/SheetColumnView.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>
#include <QPointer>

namespace Pellora {

namespace {

QString exportWords(const char* text) { return QCoreApplication::translate("ExportViewController", text); }

} // namespace

ExportViewController::ExportViewController(std::shared_ptr<ExportViewModel> viewModel,
                                           const PelloraUI::ComponentTheme& theme)
    : viewModel_(std::move(viewModel))
    , theme_(theme)
    , quality_(new ExportQualityRows(theme))
{
    navigationItem().title = exportWords("Export");
}

QString ExportViewController::ledeText(int count)
{
    // One has its own sentence; other counts, 0 included, take the plural.
    if (count == 1)
        return exportWords("The edit as it is: its shape, its captions and every change you made.");
    return exportWords("%1 edits, each as it is: its shape, its captions and every change you made.").arg(count);
}

QString ExportViewController::footnoteText(int count, const QString& placeName)
{
    // The name is joined between two translated pieces, so the space before it and the space or
    // full stop after it belong to the pieces.
    if (count == 1)
        return exportWords("It saves to ") + placeName
               + exportWords(". You can leave the app; Transfers shows how far along it is.");
    return exportWords("They save to ") + placeName
           + exportWords(" one at a time. You can leave the app; Transfers shows how far along they are.");
}

QString ExportViewController::buttonTitle(int count)
{
    if (count == 1)
        return exportWords("Export Video");
    return exportWords("Export %1 Videos").arg(count);
}

void ExportViewController::viewDidLoad()
{
    auto cancel = std::make_shared<ui::BarButtonItem>();
    cancel->title = exportWords("Cancel");
    cancel->primaryAction = [this, alive = ui::watch(this)] {
        // The closure can outlive the controller, so alive is tested before viewModel_ is touched;
        // without a router the tap does nothing.
        if (alive && viewModel_->router)
            viewModel_->router->close();
    };
    navigationItem().leftBarButtonItem = cancel;

    const int count = viewModel_->count;
    lede_ = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::body,
                                        &YDDesignSystem::ColorTokens::textSecondary);
    lede_->setNumberOfLines(0);
    lede_->setText(ledeText(count));
    footnote_ = new PelloraUI::PelloraFootnote(theme_, footnoteText(count, viewModel_->placeName));
    button_ = new PelloraUI::PelloraButton(theme_, buttonTitle(count), PelloraUI::PelloraSymbol::export_,
                                           PelloraUI::PelloraButton::Treatment::primary,
                                           PelloraUI::PelloraButton::Size::regular, [this, alive = ui::watch(this)] {
                                               if (!alive || !viewModel_->router)
                                                   return;
                                               // Settings are read at the press, not when the
                                               // button is made, so they include the last pick and,
                                               // under the cap, the 720p.
                                               viewModel_->router->exportWith(
                                                   viewModel_->quality->state().settings);
                                           });
    setDefaultButton(button_);
    button_->setAccessibilityIdentifier(QStringLiteral("export.export"));

    // The button must exist by now, because the sheet column takes it on construction.
    auto* body = new SheetColumnView(button_);
    body->column()->setSpacing(YDDesignSystem::spacing().threeQuarters);
    for (QWidget* view : std::initializer_list<QWidget*>{lede_, quality_, footnote_})
        body->column()->addArrangedSubview(view);
    setView(body);
    subscriptions_.add(theme_.bindToView<ui::View>(body, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.secondaryScreenBackground);
    }));
    // Binding comes last because the rows need the scroll view that body provides, to bring an
    // opened row into view.
    quality_->bind(viewModel_->quality, body->scroll());
}

} // namespace Pellora
