#pragma once
// The heading of a section of the describe form: a title in the headline font with an
// optional line of detail beside it, or under it at the accessibility text sizes. Not a
// view: its owner places `view`. Main thread.
//
//   SectionHeader models(style);
//   models.setUp(tr("Models"), tr("Pick one or more"));
//   stack->addArrangedSubview(models.view);

#include "YDCreateOverlay/style/CreateOverlayStyle.h"

#include <QString>

#include <optional>

namespace ui {
class Label;
class StackView;
} // namespace ui

namespace YDCreateOverlay {

class SectionHeader {
public:
    explicit SectionHeader(const CreateOverlayStyle& style);
    SectionHeader(const SectionHeader&) = delete;
    SectionHeader& operator=(const SectionHeader&) = delete;

    // Once: the texts, the arrangement, and the text-size rule.
    void setUp(const QString& title, const std::optional<QString>& line);

    ui::StackView* const view;
    ui::Label* const title;
    ui::Label* const line;

private:
    void applyAxis();
};

} // namespace YDCreateOverlay
