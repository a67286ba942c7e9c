#pragma once

#include "core/lists/QueryListForm.h"

#include <memory>

// The benchmark's list: the program's rental query (租赁查询) itself, as the main window docks it.
std::unique_ptr<core::QueryListForm> newBenchRentalList();
