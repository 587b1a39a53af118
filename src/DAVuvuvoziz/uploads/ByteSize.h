#pragma once
// ByteSize: a byte count as the user reads it ("1.5 GB"), in the current locale.
//
//   label->setText(ByteSize::text(upload.size));
//
// Any thread.

#include <cstdint>

#include <QString>

namespace DAVuvuvoziz::ByteSize {

// Steps of 1024 up to TB; one fraction digit only for GB and TB below 100.
QString text(std::int64_t bytes);

} // namespace DAVuvuvoziz::ByteSize
