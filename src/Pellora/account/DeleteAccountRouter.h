#pragma once
// DeleteAccountRouter: closes the deletion sheet it holds weakly; nothing once it is gone.

#include "Pellora/account/DeleteAccountRouting.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class DeleteAccountRouter final : public DeleteAccountRouting {
public:
    void close() override
    {
        if (controller)
            controller->dismiss(true);
    }

    QPointer<ui::ViewController> controller;
};

} // namespace Pellora
