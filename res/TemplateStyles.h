// Style combinations shared by the template tables.
#pragma once

#include "framework/DialogTemplate.h"

#include <cstdint>

namespace res {

// A single-line text box that scrolls sideways and takes the focus by Tab.
inline constexpr uint32_t kTextBox = fw::kStyleBorder | fw::kStyleAutoHScroll | fw::kStyleTabStop;

// Controls the user reaches with Tab (buttons, lists, check boxes).
inline constexpr uint32_t kTab = fw::kStyleTabStop;

// Ordinary modal dialog of the program.
inline constexpr uint32_t kModalDialog =
    fw::kDlgPopup | fw::kDlgCaption | fw::kDlgSysMenu | fw::kDlgModalFrame;

}  // namespace res
