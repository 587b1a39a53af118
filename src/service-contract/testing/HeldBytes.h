#pragma once
// Bytes a stand-in holds (a take's part, its poster and sound, an overlay's pictures),
// never changed once held, with their SHA-256 worked out at most once: a stand-in that
// keeps what it holds every second names each held item by its digest without reading
// its bytes again.
//
//   HeldBytes part(std::move(body));
//   const std::string& name = part.sha256(); // hashed now, remembered
//   part.bytes().size();
//
// Copies share the bytes and the digest. Any thread: the digest is worked out once.

#include <cstdint>
#include <memory>
#include <string>

namespace PelloraAPIContract::Testing {

class HeldBytes {
public:
    HeldBytes();
    explicit HeldBytes(std::string bytes);

    const std::string& bytes() const;
    // Lower-case hexadecimal.
    const std::string& sha256() const;

    // Every byte any HeldBytes has hashed so far: what a bench or a test counts with.
    static std::uint64_t hashedBytes();

    struct Held;

private:
    std::shared_ptr<Held> held_;
};

} // namespace PelloraAPIContract::Testing
