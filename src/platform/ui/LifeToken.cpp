#include "platform/ui/LifeToken.h"

#include <QObject>

namespace ui {

// The shared block only marks the life: watches hold it weakly and read whether it is gone.
LifeToken::LifeToken() : life_(std::make_shared<const char>(0)) {}

OwnerWatch LifeToken::watch() const
{
    OwnerWatch watch;
    watch.token_ = life_;
    return watch;
}

void LifeToken::end() { life_.reset(); }

OwnerWatch watch(const QObject* owner)
{
    OwnerWatch watch;
    watch.object_ = owner;
    return watch;
}

} // namespace ui
