// The nine columns of a cash-book month as its grids show them, the balance light blue.
#pragma once

#include "base/ui/TableModel.h"

#include <vector>

std::vector<TableModel::Column> CashBookColumns(QColor dayColour = {});
