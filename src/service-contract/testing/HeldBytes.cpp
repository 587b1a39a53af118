/*
 * Keeps one byte string behind a shared pointer, so copies of a holder cost a pointer copy and
 * share one digest, which is worked out on first request and tallied in a process-wide counter.
 */
#include "service-contract/testing/HeldBytes.h"

#include <QCryptographicHash>

#include <atomic>
#include <mutex>

namespace PelloraAPIContract::Testing {

namespace {

std::atomic<std::uint64_t> heldBytesHashed{0};

} // namespace

struct HeldBytes::Held {
    std::string bytes;
    std::once_flag hashed;
    std::string sha256;
};

HeldBytes::HeldBytes() : HeldBytes(std::string()) {}

HeldBytes::HeldBytes(std::string bytes) : held_(std::make_shared<Held>())
{
    held_->bytes = std::move(bytes);
}

const std::string& HeldBytes::bytes() const { return held_->bytes; }

const std::string& HeldBytes::sha256() const
{
    // The once flag lives beside the bytes, so threads racing through different copies still hash
    // and count them once.
    std::call_once(held_->hashed, [held = held_.get()] {
        const auto digest = QCryptographicHash::hash(
            QByteArrayView(held->bytes.data(), qsizetype(held->bytes.size())), QCryptographicHash::Sha256);
        held->sha256 = digest.toHex().toStdString();
        heldBytesHashed += held->bytes.size();
    });
    return held_->sha256;
}

std::uint64_t HeldBytes::hashedBytes() { return heldBytesHashed.load(); }

} // namespace PelloraAPIContract::Testing
