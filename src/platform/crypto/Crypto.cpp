/*
 * Thin wrappers over Qt's hash, system generator and byte encodings; each call returns a new
 * QByteArray and keeps no state.
 */
#include "platform/crypto/Crypto.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace crypto {

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray secureRandomBytes(std::size_t count)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i)
        bytes.append(static_cast<char>(QRandomGenerator::system()->generate64() & 0xff));
    return bytes;
}

QByteArray hex(const QByteArray& bytes)
{
    return bytes.toHex();
}

QByteArray base64URL(const QByteArray& bytes)
{
    // Without the padding, 32 bytes give 43 characters instead of 44.
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace crypto
