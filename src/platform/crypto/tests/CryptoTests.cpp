#include "platform/crypto/Crypto.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(Crypto, KnownDigestsAndTextForms)
{
    // RFC 7636, appendix B: the verifier and its S256 challenge.
    const QByteArray verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
    EXPECT_EQ(crypto::base64URL(crypto::sha256(verifier)), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    EXPECT_EQ(crypto::hex(crypto::sha256("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Bytes that give "+" and "/" in standard Base64, and lengths that would be padded.
    EXPECT_EQ(crypto::base64URL(QByteArray::fromHex("fbff")), "-_8");
    EXPECT_EQ(crypto::base64URL(QByteArray::fromHex("fb")), "-w");
    EXPECT_EQ(crypto::base64URL({}), "");
}

TEST(Crypto, RandomBytesHaveTheAskedLengthAndDiffer)
{
    const auto first = crypto::secureRandomBytes(32);
    const auto second = crypto::secureRandomBytes(32);
    EXPECT_EQ(first.size(), 32);
    EXPECT_NE(first, second);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(QString::fromLatin1(crypto::base64URL(first))).hasMatch());
    EXPECT_TRUE(crypto::secureRandomBytes(0).isEmpty());
}

} // namespace
