#pragma once
// How hot the machine runs, in the four steps that heavy work adapts to, read from the
// kernel's thermal zones (/sys/class/thermal/thermal_zone*/temp and their trip points).
//
//   if (machine::readThermalState() == machine::ThermalState::critical) pause();
//
// Each zone is judged against its own trip points: at or above a "critical" or "hot"
// trip it is critical, at or above a "passive" trip (where the kernel starts to slow
// the processor) serious, within 10 °C below that fair. A zone without such trips is
// judged by fixed temperatures (95, 85 and 75 °C). The machine's state is its hottest
// zone's. A machine without readable zones (a container, another system) is nominal.
// Any thread; each call reads the files anew (a few small reads). The files are outside
// data: only regular files are opened, each read is bounded, and at most 256 zones and
// 32 trip points per zone are looked at.

#include <QString>

namespace machine {

// In rising order.
enum class ThermalState { nominal, fair, serious, critical };

// `root` is the thermal class folder; tests pass a folder of their own.
ThermalState readThermalState(const QString& root = QStringLiteral("/sys/class/thermal"));

} // namespace machine
