#include "app-sync/LibraryDatabase.h"

#include <gtest/gtest.h>

TEST(LibraryDatabase, placeholder) { SUCCEED(); }
