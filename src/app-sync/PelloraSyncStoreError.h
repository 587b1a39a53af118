#pragma once
// The stores' one error. Database errors pass through the stores unchanged beside it;
// an error thrown inside a write transaction rolls the whole transaction back.

#include <exception>

namespace AppSync {

class PelloraSyncStoreError : public std::exception {
public:
    enum class Code {
        notFound,          // a row named by an id is missing or marked deleted
        invalidName,       // a name or text failed its check
        limitReached,      // 20 live tags on a clip, 1000 live tags in the library
        folderInsideItself // a folder move would put a folder below itself
    };

    explicit PelloraSyncStoreError(Code code) : code_(code) {}
    Code code() const { return code_; }
    const char* what() const noexcept override;

    friend bool operator==(const PelloraSyncStoreError& a, const PelloraSyncStoreError& b) { return a.code_ == b.code_; }

private:
    Code code_;
};

} // namespace AppSync
