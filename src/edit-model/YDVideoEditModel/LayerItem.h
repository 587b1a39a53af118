#pragma once
// An overlay (text, image or video layer) with the track it is shown on. Track 0 is the
// main video; 1, 2, ... lie in front of it (larger is nearer the viewer), -1, -2, ...
// behind it.

#include <variant>

#include <QUuid>

#include "edit-model/YDVideoEditModel/Overlays.h"

namespace YDVideoEditModel {

enum class LayerDirection { up, down };

struct LayerItem {
    // The overlay itself, copied whole.
    class Kind {
    public:
        Kind(EditImage image)
            : m_value(std::move(image))
        {
        }
        Kind(EditText text)
            : m_value(std::move(text))
        {
        }
        Kind(EditVideoLayer video)
            : m_value(std::move(video))
        {
        }

        const EditImage* image() const { return std::get_if<EditImage>(&m_value); }
        const EditText* text() const { return std::get_if<EditText>(&m_value); }
        const EditVideoLayer* video() const { return std::get_if<EditVideoLayer>(&m_value); }
        const std::variant<EditImage, EditText, EditVideoLayer>& value() const { return m_value; }

        QUuid id() const;
        // Timeline seconds; a video layer ends after its source span at its speed.
        double start() const;
        double end() const;

        bool operator==(const Kind&) const = default;

    private:
        std::variant<EditImage, EditText, EditVideoLayer> m_value;
    };

    Kind kind;
    int track = 1;

    LayerItem(Kind kind, int track)
        : kind(std::move(kind))
        , track(track)
    {
    }

    QUuid id() const { return kind.id(); }
    double start() const { return kind.start(); }
    double end() const { return kind.end(); }
    // Whether the two share more than a microsecond of the timeline; tracks play no part.
    bool overlaps(const LayerItem& other) const;

    bool operator==(const LayerItem&) const = default;
};

} // namespace YDVideoEditModel
