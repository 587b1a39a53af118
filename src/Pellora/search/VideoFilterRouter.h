#pragma once
// The "Search in" sheet's way out: a choice goes to the opener and the sheet closes, or
// the sheet closes with none.
//
//   auto router = std::make_shared<VideoFilterRouter>([](std::optional<QString> id) { scope(id); });
//   router->controller = sheet;
//
// Main thread only. The sheet is held weakly.

#include "Pellora/search/VideoFilterViewModel.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <functional>

namespace Pellora {

class VideoFilterRouter final : public VideoFilterRouting {
public:
    explicit VideoFilterRouter(std::function<void(std::optional<QString>)> picked) : picked_(std::move(picked)) {}

    void pick(std::optional<QString> videoId) override;
    void close() override;

    QPointer<ui::ViewController> controller;

private:
    std::function<void(std::optional<QString>)> picked_;
};

} // namespace Pellora
