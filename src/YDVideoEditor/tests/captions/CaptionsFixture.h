#pragma once
// What the caption tests share: haptics that remember what they played (the panels'
// recording haptics).

#include "YDVideoEditor/testing/PanelsFixture.h"
