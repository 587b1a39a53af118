#pragma once
// A soft blur of an 8-bit alpha mask: three box blurs in a row come within a few per
// cent of a Gaussian of the same spread, at a cost that does not grow with the radius.
// Pure; any thread.

#include <QImage>

namespace text {

// Box radius of each of the three passes for a Gaussian of standard deviation `sigma`.
int boxRadiusForSigma(double sigma);
// Blurs `mask` (QImage::Format_Alpha8) in place, each pass horizontal then vertical.
void boxBlur3(QImage& mask, int radius);

} // namespace text
