// Initial entries of the drop-down lists whose entries belong to the dialog
// template. The dialog tables of the framework carry no list data, so the
// windows fill these lists from here when they open.
#pragma once

#include <string>
#include <vector>

namespace res {

// Entries in display order; empty when the list has no initial entries.
const std::vector<std::string>& InitialListItems(int dialogId, int controlId);

}  // namespace res
