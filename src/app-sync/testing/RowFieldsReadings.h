#pragma once
// The library domains read a service row's fields from the engine's tree; for tests and
// the fuzzer, this compares that reading with the reading of the tree's JSON, for the
// fields schema of the domain named.
//
//   const auto reading = compareRowFieldsReadings("clip", *row.fields);
//   EXPECT_FALSE(reading->difference);

#include "YDSync/SyncJSON.h"

#include <QString>

#include <optional>
#include <string>

namespace AppSync::testing {

struct RowFieldsReading {
    // Whether the fields read (from the tree); else the error, kind and message.
    bool read = false;
    std::string error;
    // What differs between the two readings, when anything does.
    std::optional<std::string> difference;
};

// None for a domain whose rows carry no row fields of their own.
std::optional<RowFieldsReading> compareRowFieldsReadings(const QString& domain, const YDSync::SyncJSON& fields);

} // namespace AppSync::testing
