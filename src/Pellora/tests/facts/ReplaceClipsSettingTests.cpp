// The user's replace-clips setting: on until false is stored, and the editor's features
// without the replace-clip tool while off.
#include "Pellora/facts/ReplaceClipsSetting.h"

#include "platform/defaults/Defaults.h"

#include <gtest/gtest.h>

using namespace Pellora;

namespace {

// The shape of the editor's feature set the setting narrows: a set of bits.
struct Features {
    unsigned bits = 0;
    static const Features replaceClip;
    static const Features all;
    Features subtracting(Features other) const { return {bits & ~other.bits}; }
    bool contains(Features other) const { return (bits & other.bits) == other.bits; }
    bool operator==(const Features&) const = default;
};
const Features Features::replaceClip{1u << 5};
const Features Features::all{0xffu};

} // namespace

TEST(ReplaceClipsSetting, OnUnlessFalseIsStored)
{
    auto store = std::make_shared<defaults::InMemoryStore>();
    ReplaceClipsSetting setting{store};
    const Features all = Features::all;
    EXPECT_TRUE(setting.isOn()) << "never written";
    EXPECT_TRUE(setting.allowedFeatures(all).contains(Features::replaceClip));
    store->set(ReplaceClipsSetting::key, QStringLiteral("no"));
    EXPECT_TRUE(setting.isOn()) << "not a Boolean";
    setting.setOn(false);
    EXPECT_FALSE(setting.isOn());
    EXPECT_EQ(setting.allowedFeatures(all), all.subtracting(Features::replaceClip));
}
