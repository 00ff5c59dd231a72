// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Selection.h"

void ApplySelection(FileList &files, SelectionCommand command)
{
    // Rows are visited last to first; with every row set in one step the order cannot be seen,
    // but it is kept for anyone who adds a per-row side effect.
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        FileEntry &entry = files[i];
        switch (command) {
        case SelectionCommand::All:
            entry.checked = true;
            break;
        case SelectionCommand::None:
            entry.checked = false;
            break;
        case SelectionCommand::Invert:
            entry.checked = !entry.checked;
            break;
        }
    }
}

void ApplySelectionIndex(FileList &files, int index)
{
    if (index < 0 || index > 2)
        return;
    ApplySelection(files, static_cast<SelectionCommand>(index));
}
