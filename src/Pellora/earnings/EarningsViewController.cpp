#include "Pellora/earnings/EarningsViewController.h"

namespace Pellora {

EarningsViewController::EarningsViewController() = default;
EarningsViewController::~EarningsViewController() = default;

} // namespace Pellora
