#pragma once
// A page of the welcome intro's phone that carries one drawn view (the AI-cut page, the
// posted video): setting its content takes the old one out and pins the new one to the
// page's edges. Main thread.
//
//   auto* page = new WelcomePage;
//   page->setContent(cutView);

#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class WelcomePage final : public ui::ViewController {
public:
    WelcomePage() = default;

    QWidget* content() const { return content_; }
    void setContent(QWidget* content);

protected:
    void loadView() override;

private:
    QPointer<QWidget> content_;
};

} // namespace Pellora
