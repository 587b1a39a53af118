#include "platform/secrets/SecretStore.h"

namespace secrets {

namespace {

const char* kindName(SecretStoreError::Kind kind)
{
    switch (kind) {
    case SecretStoreError::Kind::locked:
        return "locked";
    case SecretStoreError::Kind::unavailable:
        return "unavailable";
    case SecretStoreError::Kind::failed:
        return "failed";
    }
    return "failed";
}

} // namespace

SecretStoreError::SecretStoreError(Kind kind, QString detail)
    : kind_(kind)
    , detail_(std::move(detail))
    , what_(std::string(kindName(kind)) + ": " + detail_.toStdString())
{
}

} // namespace secrets
