#pragma once
// Layout checks of screens built with the kit: the platform's layout walk
// (ui::test::layoutFaults) with the kit's own views checked too: a PelloraLabel wider
// than its one line, with more lines than it allows or its frame holds, or a word broken
// inside; a PelloraSymbolView drawn bigger than its frame (cut at its edges). And the
// texts a screen's kit labels show.
//
//   const QStringList faults = PelloraUI::testing::kitLayoutFaults(screen->view());
//   EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
//   EXPECT_TRUE(PelloraUI::testing::kitLabelTexts(screen->view()).contains(expected));

#include "platform/ui/testing/LayoutFaults.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QStringList>

#include <optional>

class QWidget;

namespace PelloraUI::testing {

// What is wrong with `widget`'s text when it is a kit label; nothing otherwise.
// One whose design shortens its text may end it early.
QStringList kitLabelFaults(const QWidget* widget, bool mayShorten = false);
// What is wrong with `widget` when it is a kit label or symbol (empty when nothing);
// none for any other widget.
std::optional<QStringList> kitViewFaults(const QWidget* widget, bool mayShorten);
// The kit labels under `root` whose text does not show whole.
QStringList kitLabelsThatDoNotFit(const QWidget* root);
// The texts of the kit labels shown under `root`, in the order Qt holds them.
QStringList kitLabelTexts(const QWidget* root);
// The layout walk of `root` with the kit's labels checked too.
QStringList kitLayoutFaults(const QWidget* root, ui::test::LayoutWalk walk = {});

} // namespace PelloraUI::testing
