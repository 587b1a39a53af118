#pragma once
// SHA-256, secure random bytes and the text forms of bytes that sign-in flows send:
// lower-case hexadecimal and base64url without padding. Pure functions, any thread.
//
//   QByteArray verifier = crypto::base64URL(crypto::secureRandomBytes(32));
//   QByteArray challenge = crypto::base64URL(crypto::sha256(verifier));

#include <cstddef>

#include <QByteArray>

namespace crypto {

QByteArray sha256(const QByteArray& bytes);

// Bytes from the system's cryptographically secure generator. Each byte is the low byte
// of its own 64-bit draw, so no byte depends on another draw's bits.
QByteArray secureRandomBytes(std::size_t count);

// Two lower-case hexadecimal digits a byte, nothing between them.
QByteArray hex(const QByteArray& bytes);

// Standard Base64 with "+" as "-", "/" as "_" and no "=" padding.
QByteArray base64URL(const QByteArray& bytes);

} // namespace crypto
