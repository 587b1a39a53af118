#pragma once
// The find-originals sheet and its file panels. RelinkSheetController is the in-window
// form sheet (always dark, as tall as its content, a click outside does nothing) that
// shows the prompt or the matched screen; its close button, Escape, the accessibility
// escape and its dismissal all apply the model's close(). DocumentPickers asks for one
// folder or one movie through a window-modal, non-blocking QFileDialog and answers once,
// after the dialog has finished and left the screen, on the next loop turn.
//
//   auto* sheet = new RelinkSheetController(theme, model);
//   sheet->setContent(new FindOriginalsViewController(...), 520);
//   host->present(sheet, true);
//   std::optional<QUrl> folder = co_await pickers->pickFolder(host);
//
// Main thread only.

#include "Pellora/relink/RelinkScreens.h"
#include "Pellora/relink/RelinkViewModel.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

namespace Pellora {

class RelinkSheetController : public ui::ViewController {
public:
    static constexpr double promptWidth = 520;
    static constexpr double matchedWidth = 600;

    RelinkSheetController(YDDesignSystem::ComponentTheme theme, std::shared_ptr<RelinkViewModel> model);

    void setContent(ui::ViewController* content, double width);
    void showMatched(MatchedViewController::Shown shown);
    ui::ViewController* content() const { return content_; }

    void closeFromKey();
    bool accessibilityPerformEscape() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    void embed();
    void measure();

    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<RelinkViewModel> model_;
    QPointer<ui::ViewController> content_;
    double contentWidth_ = 0;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

class RelinkPicking {
public:
    virtual ~RelinkPicking() = default;
    virtual runtime::Task<std::optional<QUrl>> pickFolder(ui::ViewController* over) = 0;
    virtual runtime::Task<std::optional<QUrl>> pickMovie(ui::ViewController* over) = 0;
};

class DocumentPickers final : public RelinkPicking {
public:
    runtime::Task<std::optional<QUrl>> pickFolder(ui::ViewController* over) override;
    runtime::Task<std::optional<QUrl>> pickMovie(ui::ViewController* over) override;

private:
    enum class Kind { folder, movie };
    runtime::Task<std::optional<QUrl>> pick(Kind kind, ui::ViewController* over);
};

} // namespace Pellora
