/*
 * Keeps a set of options in one 64-bit integer, one bit per option, so that set algebra,
 * comparison and hashing each come down to integer operations. The class declares its named
 * constants first and they are defined after its closing brace, through a small shift helper that
 * needs the finished type. The combining methods return a new value, and |, &, ^ and - forward to
 * them, while insert and remove change the set in place. The two hashes at the end, for Qt and for
 * standard containers, read the same raw value that equality compares.
 */
#pragma once
// The set of features an editor offers: forty named bits of a 64-bit mask. Bits 40 to
// 63 name nothing and are carried along unchanged.

#include <cstdint>
#include <functional>

#include <QHashFunctions>

namespace YDVideoEditModel {

class VideoEditorFeatures {
public:
    constexpr VideoEditorFeatures() = default;
    constexpr explicit VideoEditorFeatures(std::uint64_t rawValue)
        : m_rawValue(rawValue)
    {
    }

    constexpr std::uint64_t rawValue() const { return m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    // Whether every feature of `other` is in this set.
    constexpr bool contains(VideoEditorFeatures other) const { return (m_rawValue & other.m_rawValue) == other.m_rawValue; }

    constexpr VideoEditorFeatures unioned(VideoEditorFeatures other) const { return VideoEditorFeatures(m_rawValue | other.m_rawValue); }
    constexpr VideoEditorFeatures intersection(VideoEditorFeatures other) const { return VideoEditorFeatures(m_rawValue & other.m_rawValue); }
    // The complement also turns on bits 40 to 63 of the mask, but the AND lets through just what
    // this set already had: 0b0111 minus 0b0010 is 0b0101, and taking away an absent feature
    // changes nothing.
    constexpr VideoEditorFeatures subtracting(VideoEditorFeatures other) const { return VideoEditorFeatures(m_rawValue & ~other.m_rawValue); }
    // Keeps what exactly one side has: 0b011 and 0b110 give 0b101. Applied twice with the same
    // `other`, it returns the starting set.
    constexpr VideoEditorFeatures symmetricDifference(VideoEditorFeatures other) const { return VideoEditorFeatures(m_rawValue ^ other.m_rawValue); }
    constexpr void insert(VideoEditorFeatures other) { m_rawValue |= other.m_rawValue; }
    constexpr void remove(VideoEditorFeatures other) { m_rawValue &= ~other.m_rawValue; }

    // C++ precedence applies to these operators: `a | b - c` subtracts first, and `a & b == c`
    // groups as `a & (b == c)`, which does not compile because a bool has no implicit conversion
    // to this type. Put parentheses around a mixed expression.
    constexpr VideoEditorFeatures operator|(VideoEditorFeatures other) const { return unioned(other); }
    constexpr VideoEditorFeatures operator&(VideoEditorFeatures other) const { return intersection(other); }
    constexpr VideoEditorFeatures operator^(VideoEditorFeatures other) const { return symmetricDifference(other); }
    constexpr VideoEditorFeatures operator-(VideoEditorFeatures other) const { return subtracting(other); }

    // Compares the full mask, so two sets that differ just in an unnamed bit are unequal. `!=`
    // follows from this one.
    constexpr bool operator==(const VideoEditorFeatures&) const = default;

    // The constants get no value here because the class is still incomplete inside its own body.
    // The bits are independent: a set holding just `videoLayers` does not contain `layers`.
    static const VideoEditorFeatures captions;           // bit 0
    static const VideoEditorFeatures captionStyles;      // bit 1
    static const VideoEditorFeatures customCaptionFonts; // bit 2
    static const VideoEditorFeatures captionKeywords;    // bit 3
    static const VideoEditorFeatures superEmphasis;      // bit 4
    static const VideoEditorFeatures wordStyles;         // bit 5
    static const VideoEditorFeatures captionPlacement;   // bit 6
    static const VideoEditorFeatures safeZones;          // bit 7
    static const VideoEditorFeatures lookSaving;         // bit 8
    static const VideoEditorFeatures savedLooks;         // bit 9
    static const VideoEditorFeatures denoise;            // bit 10
    static const VideoEditorFeatures lowCut;             // bit 11
    static const VideoEditorFeatures level;              // bit 12
    static const VideoEditorFeatures texts;              // bit 13
    static const VideoEditorFeatures images;             // bit 14
    static const VideoEditorFeatures clipAudio;          // bit 15
    static const VideoEditorFeatures jlCuts;             // bit 16
    static const VideoEditorFeatures speed;              // bit 17
    static const VideoEditorFeatures volume;             // bit 18
    static const VideoEditorFeatures framing;            // bit 19
    static const VideoEditorFeatures select;             // bit 20
    static const VideoEditorFeatures addClips;           // bit 21
    static const VideoEditorFeatures format;             // bit 22
    static const VideoEditorFeatures activeWord;         // bit 23
    static const VideoEditorFeatures captionAnimation;   // bit 24
    static const VideoEditorFeatures captionPacing;      // bit 25
    static const VideoEditorFeatures hideFillers;        // bit 26
    static const VideoEditorFeatures captionEmoji;       // bit 27
    static const VideoEditorFeatures script;             // bit 28
    static const VideoEditorFeatures removeBackground;   // bit 29
    static const VideoEditorFeatures layers;             // bit 30
    static const VideoEditorFeatures videoLayers;        // bit 31
    static const VideoEditorFeatures replaceClip;        // bit 32
    static const VideoEditorFeatures takes;              // bit 33
    static const VideoEditorFeatures emptySpots;         // bit 34
    static const VideoEditorFeatures extractAudio;       // bit 35
    static const VideoEditorFeatures keyframes;          // bit 36
    static const VideoEditorFeatures showCuts;           // bit 37
    static const VideoEditorFeatures feedback;           // bit 38
    static const VideoEditorFeatures recut;              // bit 39
    // The forty features, bits 0 to 39.
    static const VideoEditorFeatures all;

private:
    std::uint64_t m_rawValue = 0;
};

namespace detail {
// `bit` has to lie in 0 to 63, since shifting a 64-bit value further is undefined. The one is
// widened before the shift because a plain `int` is commonly 32 bits wide and could not reach bit
// 39. For example, featureBit(4) gives 16.
constexpr VideoEditorFeatures featureBit(int bit)
{
    return VideoEditorFeatures(std::uint64_t(1) << bit);
}
} // namespace detail

// `inline` lets the source files that include this header share one definition. A bit number has
// to match the comment at its declaration and be used once, or two features become
// indistinguishable.
inline constexpr VideoEditorFeatures VideoEditorFeatures::captions = detail::featureBit(0);
inline constexpr VideoEditorFeatures VideoEditorFeatures::captionStyles = detail::featureBit(1);
inline constexpr VideoEditorFeatures VideoEditorFeatures::customCaptionFonts = detail::featureBit(2);
inline constexpr VideoEditorFeatures VideoEditorFeatures::captionKeywords = detail::featureBit(3);
inline constexpr VideoEditorFeatures VideoEditorFeatures::superEmphasis = detail::featureBit(4);
inline constexpr VideoEditorFeatures VideoEditorFeatures::wordStyles = detail::featureBit(5);
inline constexpr VideoEditorFeatures VideoEditorFeatures::captionPlacement = detail::featureBit(6);
inline constexpr VideoEditorFeatures VideoEditorFeatures::safeZones = detail::featureBit(7);
inline constexpr VideoEditorFeatures VideoEditorFeatures::lookSaving = detail::featureBit(8);
inline constexpr VideoEditorFeatures VideoEditorFeatures::savedLooks = detail::featureBit(9);
inline constexpr VideoEditorFeatures VideoEditorFeatures::denoise = detail::featureBit(10);
inline constexpr VideoEditorFeatures VideoEditorFeatures::lowCut = detail::featureBit(11);
inline constexpr VideoEditorFeatures VideoEditorFeatures::level = detail::featureBit(12);
inline constexpr VideoEditorFeatures VideoEditorFeatures::texts = detail::featureBit(13);
inline constexpr VideoEditorFeatures VideoEditorFeatures::images = detail::featureBit(14);
inline constexpr VideoEditorFeatures VideoEditorFeatures::clipAudio = detail::featureBit(15);
inline constexpr VideoEditorFeatures VideoEditorFeatures::jlCuts = detail::featureBit(16);
inline constexpr VideoEditorFeatures VideoEditorFeatures::speed = detail::featureBit(17);
inline constexpr VideoEditorFeatures VideoEditorFeatures::volume = detail::featureBit(18);
inline constexpr VideoEditorFeatures VideoEditorFeatures::framing = detail::featureBit(19);
inline constexpr VideoEditorFeatures VideoEditorFeatures::select = detail::featureBit(20);
inline constexpr VideoEditorFeatures VideoEditorFeatures::addClips = detail::featureBit(21);
inline constexpr VideoEditorFeatures VideoEditorFeatures::format = detail::featureBit(22);
inline constexpr VideoEditorFeatures VideoEditorFeatures::activeWord = detail::featureBit(23);
inline constexpr VideoEditorFeatures VideoEditorFeatures::captionAnimation = detail::featureBit(24);
inline constexpr VideoEditorFeatures VideoEditorFeatures::captionPacing = detail::featureBit(25);
inline constexpr VideoEditorFeatures VideoEditorFeatures::hideFillers = detail::featureBit(26);
inline constexpr VideoEditorFeatures VideoEditorFeatures::captionEmoji = detail::featureBit(27);
inline constexpr VideoEditorFeatures VideoEditorFeatures::script = detail::featureBit(28);
inline constexpr VideoEditorFeatures VideoEditorFeatures::removeBackground = detail::featureBit(29);
inline constexpr VideoEditorFeatures VideoEditorFeatures::layers = detail::featureBit(30);
inline constexpr VideoEditorFeatures VideoEditorFeatures::videoLayers = detail::featureBit(31);
// From here on the values no longer fit 32 bits: bit 32 is 4294967296. Code that passes a raw
// value through a 32-bit integer loses this feature and those after it.
inline constexpr VideoEditorFeatures VideoEditorFeatures::replaceClip = detail::featureBit(32);
inline constexpr VideoEditorFeatures VideoEditorFeatures::takes = detail::featureBit(33);
inline constexpr VideoEditorFeatures VideoEditorFeatures::emptySpots = detail::featureBit(34);
inline constexpr VideoEditorFeatures VideoEditorFeatures::extractAudio = detail::featureBit(35);
inline constexpr VideoEditorFeatures VideoEditorFeatures::keyframes = detail::featureBit(36);
inline constexpr VideoEditorFeatures VideoEditorFeatures::showCuts = detail::featureBit(37);
inline constexpr VideoEditorFeatures VideoEditorFeatures::feedback = detail::featureBit(38);
inline constexpr VideoEditorFeatures VideoEditorFeatures::recut = detail::featureBit(39);
// One less than a power of two sets the bits below it: (1 << 3) - 1 is 7, bits 0 to 2. The 40 is
// not derived from the list, so a feature added at bit 40 needs 41 here to be part of `all`.
inline constexpr VideoEditorFeatures VideoEditorFeatures::all = VideoEditorFeatures((std::uint64_t(1) << 40) - 1);

// Lives in the class's namespace so that Qt containers such as QHash find it by argument-dependent
// lookup.
inline size_t qHash(VideoEditorFeatures features, size_t seed = 0) noexcept
{
    // The leading `::` is needed: this overload hides Qt's global ones from a plain name, and a
    // raw integer does not convert to the feature type.
    return ::qHash(features.rawValue(), seed);
}

} // namespace YDVideoEditModel

// Lets the type be a key in std::unordered_map and std::unordered_set. Equal sets have equal raw
// values and so equal hashes, as those containers require.
template <>
struct std::hash<YDVideoEditModel::VideoEditorFeatures> {
    std::size_t operator()(YDVideoEditModel::VideoEditorFeatures features) const noexcept
    {
        return std::hash<std::uint64_t>()(features.rawValue());
    }
};
