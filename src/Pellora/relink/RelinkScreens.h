#pragma once
// The screens of the find-originals sheet, always drawn in the sheet's own (dark) theme:
// the prompt (FindOriginalsViewController), the walk and its outcome
// (MatchedViewController) with one MatchedRowView per take, and the layout helpers both
// screens share. They only lay out and forward: every button calls a closure the sheet
// binds to the relink model.
//
//   auto* screen = new MatchedViewController(theme, MatchedViewController::Shown::scanning("Footage"), actions);
//   screen->setShown(MatchedViewController::Shown::matched(summary));   // redraws when different
//
// Main thread only.

#include "Pellora/relink/RelinkValues.h"
#include "PelloraUI/tokens/ColorKey.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <optional>
#include <vector>

#include <QPointer>

namespace ui {
class ScrollView;
}

namespace Pellora {

// The rounded square behind a screen's symbol, washed in a theme colour once it is on
// screen.
class RelinkMarkView : public ui::View {
public:
    RelinkMarkView(YDDesignSystem::ComponentTheme theme, PelloraUI::ColorKey wash);
    bool isAccessibilityElement() const override { return false; }

protected:
    void showEvent(QShowEvent* event) override;
    void layoutSubviews() override;

private:
    YDDesignSystem::ComponentTheme theme_;
    PelloraUI::ColorKey wash_;
    std::optional<runtime::AnyCancellable> subscription_;
};

// A vertical column of views laid out at the column's width: a fixed-size slot at the
// leading side, a row of buttons at the trailing side, or a view that takes the width.
class RelinkColumn : public ui::View {
public:
    enum class Placement { fill, leadingSlot, trailingRow };
    void add(QWidget* view, Placement placement = Placement::fill);
    // The gap after the view before the buttons is wider, as the screens are drawn.
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    struct Item {
        QWidget* view;
        Placement placement;
    };
    double gapAfter(std::size_t index) const;
    double heightOf(const Item& item, double width) const;
    std::vector<Item> items_;
};

namespace RelinkLayout {
inline constexpr double markSide = 52;
inline constexpr double columnSpacing = 14;
inline constexpr double gapAboveButtons = 18;
inline constexpr double top = 26, side = 26, bottom = 20;
// A screen's root: the column inset as the screens are drawn, measured at any width.
ui::View* install(RelinkColumn* column, QWidget* parent = nullptr);
} // namespace RelinkLayout

class MatchedRowView : public ui::View {
public:
    MatchedRowView(YDDesignSystem::ComponentTheme theme, MatchedRow row, std::function<void()> find);

    const MatchedRow& row() const { return row_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;
    // The text, read as one element: name, reason or detail, "720p".
    QString textLabel() const;

protected:
    void layoutSubviews() override;

private:
    YDDesignSystem::ComponentTheme theme_;
    MatchedRow row_;
    std::function<void()> find_;
    QWidget* symbol_ = nullptr;
    QWidget* name_ = nullptr;
    QWidget* reason_ = nullptr;
    QWidget* detail_ = nullptr;
    QWidget* tag_ = nullptr;
    QWidget* findButton_ = nullptr;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

class FindOriginalsViewController : public ui::ViewController {
public:
    struct Actions {
        std::function<void()> exportAt720;
        std::function<void()> chooseFolder;
    };
    FindOriginalsViewController(YDDesignSystem::ComponentTheme theme, RelinkPromptBody body, Actions actions);

    const RelinkPromptBody& body() const { return body_; }

protected:
    void viewDidLoad() override;

private:
    YDDesignSystem::ComponentTheme theme_;
    RelinkPromptBody body_;
    Actions actions_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

class MatchedViewController : public ui::ViewController {
public:
    struct Actions {
        std::function<void()> chooseAnotherFolder;
        std::function<void()> export_;
        std::function<void()> exportAt720;
        std::function<void()> cancelScan;
        std::function<void(const QString& clipId)> find;
    };
    struct Shown {
        std::optional<QString> scanning; // the folder being walked
        std::optional<MatchedSummary> matched;

        static Shown scanningIn(QString folderName) { return {std::move(folderName), std::nullopt}; }
        static Shown matchedBy(MatchedSummary summary) { return {std::nullopt, std::move(summary)}; }
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    static constexpr double listMaximumHeight = 470;

    MatchedViewController(YDDesignSystem::ComponentTheme theme, Shown shown, Actions actions);

    const Shown& shown() const { return shown_; }
    void setShown(Shown shown);
    ui::ScrollView* list() const { return list_; }

protected:
    void viewDidLoad() override;

private:
    void render();
    RelinkColumn* lookingColumn(const QString& folderName);
    RelinkColumn* matchedColumn(const MatchedSummary& summary);

    YDDesignSystem::ComponentTheme theme_;
    Shown shown_;
    Actions actions_;
    QPointer<QWidget> column_;
    QPointer<ui::ScrollView> list_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

// The height a screen's view needs at `width`, rounded up to a whole point.
double fittingHeight(QWidget* view, double width);

} // namespace Pellora
