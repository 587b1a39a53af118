#include "YDVideoEditor/Transport.h"

namespace YDVideoEditor {

Transport::Transport(EditorContext context, QPointer<ui::Label> timeLabel, QPointer<ui::Button> playButton,
                     std::shared_ptr<TransportParts> parts)
    : context_(std::move(context)), timeLabel_(timeLabel), playButton_(playButton), parts_(std::move(parts))
{
}

Transport::~Transport() = default;
void Transport::startDisplayLink() {}
void Transport::invalidateDisplayLink() {}
void Transport::tick() {}
void Transport::setShowsPlaying(bool playing) { showsPlaying_ = playing; }
void Transport::refresh() {}
void Transport::refreshWorkStatus() {}
void Transport::revealClip(const QUuid&) {}
void Transport::revealRange(double, double) {}
Transport::LabelText Transport::labelText(const YDVideoEditModel::EditProject&, const EditorSelection&, double) { return {}; }
double Transport::currentTime() const { return 0; }

} // namespace YDVideoEditor
