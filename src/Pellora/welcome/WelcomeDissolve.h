#pragma once
// A cross-dissolve of one view: what it shows now is laid over it as a picture, the
// change is made at once underneath, and the picture fades out over `seconds`. Without
// animations (tests, performWithoutAnimation) the picture is gone at once. Main thread.
//
//   welcomeDissolve(label, 0.25, [&] { label->setValue(next); });

#include <QWidget>

#include <functional>

namespace Pellora {

void welcomeDissolve(QWidget* view, double seconds, const std::function<void()>& change);

} // namespace Pellora
