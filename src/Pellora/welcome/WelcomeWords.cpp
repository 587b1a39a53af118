/*
 * Looks up the translated headline and line of one welcome beat. The texts are translated again on
 * each call, so they follow the translators installed at that moment, and only the start beat
 * depends on the entry.
 */
#include "Pellora/welcome/WelcomeWords.h"

#include <QObject>

namespace Pellora {

WelcomeWords::Beat WelcomeWords::beat(WelcomeBeat beat, WelcomeEntry entry)
{
    switch (beat) {
    case WelcomeBeat::start:
        if (entry == WelcomeEntry::pick)
            return {QObject::tr("Drop in your clips."), std::nullopt, QObject::tr("Pick your takes from your camera roll.")};
        return {QObject::tr("Or just hit record."), std::nullopt, QObject::tr("Film your takes right in the app.")};
    case WelcomeBeat::autoEdit:
        return {QObject::tr("Tap Auto Edit."), std::nullopt, QObject::tr("One tap. Tovo AI does the editing.")};
    case WelcomeBeat::cut:
        return {QObject::tr("Ums out. Captions in."), std::nullopt, QObject::tr("Keeps your best lines. Cuts the rest.")};
    case WelcomeBeat::exportPack:
        return {QObject::tr("Export it. Post it."), std::nullopt, QObject::tr("Send it to the brand, or post it yourself.")};
    case WelcomeBeat::paid:
        // The marked part repeats the end of the headline as a separate translatable text, so a
        // translation has to keep the two matching.
        return {QObject::tr("Get paid."), QObject::tr("paid."), QObject::tr("More tovoers. More money.")};
    }
    return {};
}

} // namespace Pellora
