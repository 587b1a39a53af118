#pragma once
// The fonts and icon every script row draws with, made once per panel, with the measures a
// row's height is worked out from without building the row: a long script has thousands of
// lines and only those in view get a row. Main thread.
//
//     auto look = ScriptRowLook::make(theme);
//     const double height = look->wrappedHeight(words, false, 280);

#include "YDVideoEditor/host/EditorTheme.h"
#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <array>
#include <memory>
#include <vector>

namespace YDVideoEditor {

struct ScriptRowLook {
    QFont time, line, currentLine, chip, action;
    QImage cutIcon;
    // The height of one line of text in the line fonts and the chip font.
    double lineHeight = 0, currentLineHeight = 0, chipLineHeight = 0;
    // The widths of the trailing views: the cut icon, "Restore" and "Add".
    double cutWidth = 0, restoreWidth = 0, addWidth = 0;
    static std::shared_ptr<const ScriptRowLook> make(const EditorTheme& theme);

    // The height of a line of `words` wrapped at `width`, in the current or the plain
    // line font, as the row's label lays it out.
    double wrappedHeight(const std::vector<YDVideoEditModel::ScriptWord>& words, bool current, double width) const;
    // The sum of the characters' advances in a font, without shaping (no kerning): -1 for
    // text beyond Latin, whose fallback fonts only a real layout knows.
    enum class Font { time, line, currentLine, chip };
    double plainWidth(const QString& text, Font font) const;
    // How close to the edge a width from plainWidth leaves the answer to a real layout.
    static double unsure(double width) { return 2 + 0.03 * width; }

private:
    const QFont& font(Font which) const;
    double linesHeight(int lines, bool current) const;
    // Learnt as they are met: advances of the Latin characters per font (negative until
    // asked) and the height of n lines per line font.
    mutable std::array<std::array<double, 0x250>, 4> advances_{};
    mutable bool advancesReady_ = false;
    mutable std::vector<double> heights_[2];
    // The shaped advance of each word met so far, per line font.
    mutable QHash<QString, double> words_[2];
};

} // namespace YDVideoEditor
