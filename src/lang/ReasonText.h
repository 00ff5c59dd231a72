// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/rename/BatchReasons.h"
#include "lang/Texts.h"

// Why a file is not renamed, as a sentence in `language`, with what the reason refers to (its
// detail, see RenameReason). The window shows it in its language; velmora-cli prints the English.
QString ReasonText(Language language, RenameReason reason, const ReasonDetail &detail);
