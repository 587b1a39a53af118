#pragma once
// How the take preview closes: `PreviewRouter` dismisses the preview screen it holds
// weakly, animated; tests record it.
//
//   router->controller = previewScreen;
//   model->close();   // router->close()
//
// Main thread only.

#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class PreviewRouting {
public:
    virtual ~PreviewRouting() = default;
    virtual void close() = 0;
};

class PreviewRouter final : public PreviewRouting {
public:
    // Nothing once the screen is gone.
    void close() override;

    QPointer<ui::ViewController> controller;
};

} // namespace Pellora
