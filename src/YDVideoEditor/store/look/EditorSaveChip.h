#pragma once
// The save chip in the editor's top bar: the edit's save state as a symbol (or a spinner
// while saving), words and a chevron; a click opens its menu (Save changes, Try again,
// Rename). It shows what its owners give it: saveState from the editor's saving, name
// from the screen's title, room and style from the top bar's layout; refresh() applies
// them, and nothing else does. Main thread.
//
//     auto* chip = new EditorSaveChip(theme, bar);
//     chip->setUp();
//     chip->saveState = EditorSaveState::unsaved;
//     chip->name = QStringLiteral("Morning routine");
//     chip->refresh();

#include "YDVideoEditor/host/EditorImageView.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/store/look/BarButton.h"
#include "YDVideoEditor/store/look/EditorMenu.h"
#include "YDVideoEditor/store/look/EditorSaveState.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/parts/Label.h"

#include <limits>
#include <optional>

namespace YDVideoEditor {



class EditorSaveChip : public BarButton {
public:
    enum class Style { labelled, icon };

    EditorSaveChip(EditorTheme theme, QWidget* parent = nullptr);

    // The menu's "Save changes"/"Try again" and "Rename"; each is assigned a handler or bound.
    ui::ValueOut<void> onSave;
    ui::ValueOut<void> onRename;
    std::optional<EditorSaveState> saveState;
    Style style = Style::labelled;
    // The width the top bar can give; the full words show until the bar has laid out.
    double room = std::numeric_limits<double>::max();
    QString name;

    void setUp();
    void refresh();
    // The narrowest width that still shows words: the widest short words plus 49.
    double minimumLabelledWidth() const;
    // The text's width in the words font, up to the next whole point.
    double textWidth(const QString& text) const;
    EditorMenu makeMenu(EditorSaveState state) const;
    // The menu installed by the last refresh; none before the first state.
    const std::optional<EditorMenu>& menu() const { return menu_; }

    QSizeF intrinsicContentSize() const;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

    EditorImageView* symbolView() const { return symbolView_; }
    EditorSpinner* spinner() const { return spinner_; }
    ui::Label* wordsLabel() const { return wordsLabel_; }
    EditorImageView* chevron() const { return chevron_; }

protected:
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    const QFont& wordsFont() const;

    EditorTheme theme_;
    EditorImageView* symbolView_;
    EditorSpinner* spinner_;
    ui::Label* wordsLabel_;
    EditorImageView* chevron_;
    mutable std::optional<QFont> wordsFont_;
    std::optional<EditorMenu> menu_;
};

} // namespace YDVideoEditor
