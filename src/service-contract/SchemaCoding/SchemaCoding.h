#pragma once
// Declarative JSON coding of the service's wire schemas.
//
// A schema is a plain struct that derives from SchemaCoding::Value<Self> and states its
// shape once, in a static `coding()`; that one description drives reading, writing,
// equality and hashing:
//
//   struct UpgradePolicy : SchemaCoding::Value<UpgradePolicy> {
//       std::optional<QString> minimumVersion;
//       std::optional<QString> latestVersion;
//       QString appStoreUrl;
//
//       static constexpr auto coding()
//       {
//           using S = UpgradePolicy;
//           return SchemaCoding::openObject(SchemaCoding::field("minimumVersion", &S::minimumVersion),
//                                           SchemaCoding::field("latestVersion", &S::latestVersion),
//                                           SchemaCoding::field("appStoreUrl", &S::appStoreUrl));
//       }
//   };
//
// Shapes: openObject / closedObject (fields in declaration order; a closed object
// refuses keys outside its table), oneOf (a std::variant chosen by a discriminator key),
// anyOf (one optional slot per member, every member that reads is kept; a slot may be
// a Boxed, an optional held on the heap, where a value has many members) and allOf
// (parts read from one object). Field kinds: QString, integers (exact, never
// truncated), double, bool, std::vector, std::optional (an optional field: absent or
// null reads as absent, absent is not written), nested schemas, string enumerations
// (an enum class with a `schemaEnumeration` table found by ADL), Constant<"word">
// (a one-value enumeration), Map<V> (an object whose every key is data) and AnyValue
// (any JSON value, kept as read).
//
// Strings compare under Unicode canonical equivalence, and so do keys and raw strings
// when they are matched; maps and free JSON objects compare without regard to order.
//
// A schema may instead read another schema's values, field by field, under that schema's
// keys (`from`, `readFrom`: SchemaReadings.h).

#include "service-contract/SchemaCoding/SchemaValues.h"
#include "service-contract/SchemaCoding/SchemaShapes.h"
#include "service-contract/SchemaCoding/SchemaOperations.h"
#include "service-contract/SchemaCoding/SchemaTextWriting.h"
#include "service-contract/SchemaCoding/SchemaReadings.h"
