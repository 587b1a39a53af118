#pragma once
// FrameTileView: one small frame picture of a filmstrip, and FilmstripHost, a node that
// holds a row of them. Tiles over the visible stretch live in their host's `tiles` map
// and `filmstrip` node; the others wait in the timeline's tile pool. Main thread only.
//
//     tile->key = key;            // what the tile shows or is loading
//     tile->setPicture(image);

#include "platform/runtime/Task.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/nodes/Node.h"

#include <QImage>
#include <QString>
#include <map>
#include <memory>
#include <optional>

namespace YDVideoEditor {

class FrameTileView : public ui::Node {
public:
    FrameTileView();
    ~FrameTileView() override;

    // The thumbnail key shown or loading; none when the tile shows nothing current.
    std::optional<QString> key;
    // The load of the tile's picture.
    std::optional<runtime::TaskHandle<void>> task;

    const QImage& picture() const { return picture_; }
    // Expires when the tile is destroyed (loads that finish later check it).
    ui::OwnerWatch liveness() const { return life_.watch(); }
    void setPicture(const QImage& picture);
    // Paint the tile as the node tree would, its background and then its picture, the
    // painter in the tile's parent's coordinates: for a host that draws its tiles into a
    // picture of its own (each part a layer) and keeps the tiles' node hidden.
    void paintBackground(QPainter& painter);
    void paintPicture(QPainter& painter);

protected:
    // Aspect fill, clipped to the bounds.
    void draw(QPainter& painter) override;

private:
    QImage picture_;
    // The picture already scaled and cropped to the tile's size on the device, so a
    // scroll repaints the tile with a copy instead of a smooth rescale.
    QImage scaled_;
    QSize scaledFor_;
    ui::LifeToken life_;
};

class FilmstripHost {
public:
    virtual ~FilmstripHost() = default;
    // Tiles by index, 0 at the host's left edge (owned by `filmstrip`).
    std::map<int, FrameTileView*> tiles;
    // The node the tiles are added to.
    virtual ui::Node* filmstrip() const = 0;
    // The host as a node in the timeline's content.
    virtual ui::Node* hostNode() = 0;
};

} // namespace YDVideoEditor
