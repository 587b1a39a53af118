#include "PelloraUI/controls/PelloraEntryStyle.h"

#include "platform/ui/controls/TextField.h"

#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>

namespace PelloraUI {

namespace {

template <class Entry>
void applyColours(Entry* field, const PelloraEntryStyle& style)
{
    QPalette palette = field->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, style.text);
        palette.setColor(group, QPalette::PlaceholderText, style.placeholder);
        palette.setColor(group, QPalette::Highlight, style.caret);
        palette.setColor(group, QPalette::Base, Qt::transparent);
        palette.setColor(group, QPalette::Window, Qt::transparent);
    }
    field->setPalette(palette);
    field->setFont(style.font);
    field->setAutoFillBackground(false);
}

} // namespace

void applyEntryStyle(QLineEdit* field, const PelloraEntryStyle& style)
{
    if (auto* platformField = dynamic_cast<ui::TextField*>(field))
        platformField->setUsesSystemColors(false);
    field->setFrame(false);
    applyColours(field, style);
}

void applyEntryStyle(QPlainTextEdit* field, const PelloraEntryStyle& style)
{
    field->setFrameShape(QFrame::NoFrame);
    field->viewport()->setAutoFillBackground(false);
    applyColours(field, style);
}

} // namespace PelloraUI
