// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/tree/TreeReasons.h"
#include "lang/Texts.h"

// Why a plan across folders refuses a file, as a sentence in `language`, with the path it refers to.
QString TreeReasonText(Language language, TreeReason reason, const QString &detail);
