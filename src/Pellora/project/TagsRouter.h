#pragma once
// Closes the tag picker: the sheet it was presented as, held weakly.
//
//   auto router = std::make_shared<TagsRouter>();
//   router->controller = navigation;
//
// Main thread only; does nothing once the sheet is gone.

#include "Pellora/project/TagsViewModel.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class TagsRouter final : public TagsRouting {
public:
    void close() override;

    QPointer<ui::ViewController> controller;
};

} // namespace Pellora
