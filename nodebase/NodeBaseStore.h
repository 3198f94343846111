// What the node base window asks of the file behind the list it edits. The
// window shows the outcomes itself (it decides what to ask next); nothing
// here shows anything. No Qt.
#pragma once

#include "nodebase/NodeBaseFileResult.h"

#include <string>

class INodeBaseStore {
public:
    virtual ~INodeBaseStore() = default;

    // The file the list is saved to.
    virtual std::string Path() const = 0;
    // The list differs from what was read from the file or saved to it last.
    virtual bool HasUnsavedEdits() const = 0;
    // Saves the list, but never over a file that changed since it was read
    // or saved here (Changed, file untouched).
    virtual NodeBaseFileResult Save() = 0;
    // The same for a list known to differ from what was read or saved last
    // (nothing but the marks of a new choice changed it): the store need
    // not find out first whether the file holds these bytes already. Told
    // so wrongly, it writes the file once more than needed, nothing else.
    virtual NodeBaseFileResult SaveChanged() = 0;
    // Reads the file anew into the list, dropping the list's edits.
    virtual NodeBaseFileResult Reload() = 0;
    // For a list without edits of its own whose file changed meanwhile: marks
    // the list's choice (ChosenNode, ChosenDevice) in the file as it is now,
    // when that node and device are there; the file is left alone otherwise.
    virtual NodeBaseFileResult SaveChoiceInCurrentFile() = 0;
};
