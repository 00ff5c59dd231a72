// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/rename/BatchReasons.h"
#include "lang/Texts.h"

// Why a batch could not start or end as it should, as a sentence in `language`; empty for no
// error. The window shows it in its language; velmora-cli prints the English.
QString BatchErrorText(Language language, const BatchFailure &failure);
