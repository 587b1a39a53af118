#pragma once
// SupportRouter: closes the contact-support sheet it holds weakly.

#include "Pellora/account/SupportRouting.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class SupportRouter final : public SupportRouting {
public:
    void close() override
    {
        if (controller)
            controller->dismiss(true);
    }

    QPointer<ui::ViewController> controller;
};

} // namespace Pellora
