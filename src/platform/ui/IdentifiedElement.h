#pragma once
// A drawn element (a node, not a widget) that names itself the way a view does with its
// accessibility identifier (its object name), so that a test or the test driver can
// find it among a node view's nodes. Main thread only.
//
//   class ClipBlockView : public ui::Node, public ui::IdentifiedElement {
//       QString accessibilityIdentifier() const override { return "timeline.clip.0"; }
//   };
//   if (auto* named = dynamic_cast<const ui::IdentifiedElement*>(node)) ...

#include <QString>

namespace ui {

class IdentifiedElement {
public:
    virtual ~IdentifiedElement() = default;
    virtual QString accessibilityIdentifier() const = 0;
};

} // namespace ui
