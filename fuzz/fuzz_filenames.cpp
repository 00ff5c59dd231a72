// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the file-name decoder and wildcard matcher: decoding then encoding must
// give back the exact bytes, and matching must terminate on any pattern.

#include "files/FileName.h"
#include "files/Wildcard.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString name = FileName::decode(bytes);
    if (FileName::encode(name) != bytes)
        std::abort();
    if (FileName::hasRawBytes(name) == FileName::isValidUtf8(bytes))
        std::abort();

    const qsizetype half = name.size() / 2;
    (void)Wildcard::match(name.left(half), name.mid(half));
    return 0;
}
