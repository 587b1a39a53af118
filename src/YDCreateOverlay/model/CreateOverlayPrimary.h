#pragma once
// What the create-overlay sheet's primary button offers, and where the finished overlay
// goes (which only picks the save title). `creating`, `opening`, `cutting` and `saving`
// mean work is under way: the button then does nothing. Plain values; any thread.
//
//   switch (state.primary().kind()) { case CreateOverlayPrimary::Kind::create: model->create(); ... }

namespace YDCreateOverlay {

enum class CreateOverlayDestination { library, video };

class CreateOverlayPrimary {
public:
    enum class Kind { create, savePicked, creating, opening, choosePhoto, cutting, save, saving };

    static CreateOverlayPrimary create() { return CreateOverlayPrimary(Kind::create); }
    // Save the picked batch tiles.
    static CreateOverlayPrimary savePicked(int count) { return CreateOverlayPrimary(Kind::savePicked, count); }
    static CreateOverlayPrimary creating() { return CreateOverlayPrimary(Kind::creating); }
    static CreateOverlayPrimary opening() { return CreateOverlayPrimary(Kind::opening); }
    static CreateOverlayPrimary choosePhoto() { return CreateOverlayPrimary(Kind::choosePhoto); }
    static CreateOverlayPrimary cutting() { return CreateOverlayPrimary(Kind::cutting); }
    static CreateOverlayPrimary save() { return CreateOverlayPrimary(Kind::save); }
    static CreateOverlayPrimary saving() { return CreateOverlayPrimary(Kind::saving); }

    Kind kind() const { return kind_; }
    // The picked tiles of `savePicked`; 0 otherwise.
    int count() const { return count_; }
    // Work is under way and the button does nothing.
    bool isBusy() const
    {
        return kind_ == Kind::creating || kind_ == Kind::opening || kind_ == Kind::cutting || kind_ == Kind::saving;
    }

    bool operator==(const CreateOverlayPrimary&) const = default;

private:
    explicit CreateOverlayPrimary(Kind kind, int count = 0) : kind_(kind), count_(count) {}

    Kind kind_;
    int count_ = 0;
};

} // namespace YDCreateOverlay
