#pragma once
// The Tab chain of a screen in its reading order: the parts are given in the order they
// read (a column before the one beside it, a question's choices before its Continue), and
// each part's own stops (the part itself when it takes Tab, then the views inside it that
// do) follow one another in the order they had. A view whose focus goes to another (a
// list's cell, whose proxy is the list) is no stop. Views made later join the chain's end
// as Qt puts them. Main thread.
//
//   ui::orderTabChain({backButton, page, continueButton});

#include <vector>

class QWidget;

namespace ui {

void orderTabChain(const std::vector<QWidget*>& parts);

} // namespace ui
