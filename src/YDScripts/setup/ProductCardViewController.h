#pragma once
// The product card screen: a scrolling form with one field editor per card field (the
// fields marked "more" behind a More button), a button that opens the brief sheet, and
// the card's notice; "Cancel" and "Save" in the bar. It draws the product card model's
// states and sends every change to it; it presents the brief sheet over itself while the
// model's brief is open and dismisses it when the brief closes. On its first appearance
// it gives the keyboard to the first required field that has no value (opening "More"
// first when that field is one of them).
//
//   auto* screen = new ProductCardViewController(model, style);
//   presenter->present(host->sheet(screen, {Detent::large()}), true);
//
// The editors are made once, for the definition's fields. The sheet cannot be dismissed
// by the user while the card saves. Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/setup/BriefViewController.h"
#include "YDScripts/setup/ProductCardViewModel.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <map>
#include <memory>

namespace YDScripts {

class ScriptFieldEditor;
class ScriptsButton;
class ScriptsScreenView;
class ScriptsStack;

class ProductCardViewController : public ui::ViewController {
public:
    static constexpr double formSpacing = 18;
    static constexpr double margin = 16;

    ProductCardViewController(std::shared_ptr<ProductCardViewModel> viewModel, ScriptsStyle style);

    const std::shared_ptr<ProductCardViewModel> viewModel;
    const ScriptsStyle style;

    // Draws a state (the screen does so for each new state of its model).
    void render(const ProductCardViewModel::State& state);

    const std::map<QString, ScriptFieldEditor*>& editors() const { return editors_; }
    ScriptsButton* moreButton() const { return moreButton_; }
    ScriptsStack* moreStack() const { return moreStack_; }
    ScriptsButton* briefButton() const { return briefButton_; }
    ui::Label* notice() const { return notice_; }
    const std::shared_ptr<ui::BarButtonItem>& saveItem() const { return saveItem_; }
    const std::shared_ptr<ui::BarButtonItem>& cancelItem() const { return cancelItem_; }
    BriefViewController* briefSheet() const { return briefSheet_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void layoutFields();
    ScriptFieldEditor* makeEditor(const ScriptField& field, const ProductCardViewModel::State& state);
    void appeared();
    void syncBriefSheet(const ProductCardViewModel::State& state);

    ScriptsStack* content_;
    std::map<QString, ScriptFieldEditor*> editors_;
    ScriptsButton* moreButton_;
    ScriptsStack* moreStack_;
    ScriptsButton* briefButton_;
    ui::Label* notice_;
    std::shared_ptr<ui::BarButtonItem> saveItem_;
    std::shared_ptr<ui::BarButtonItem> cancelItem_;
    QPointer<BriefViewController> briefSheet_;
    bool hasFocused_ = false;
};

} // namespace YDScripts
