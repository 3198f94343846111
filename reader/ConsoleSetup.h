// Standard error made ready for the reader's lines: UTF-8 text (Cyrillic
// on a Windows console too) and the progress line rewritten in place.
#pragma once

namespace reader {

// Whether standard error is a terminal (console) after the set-up.
bool PrepareStandardError();

}  // namespace reader
