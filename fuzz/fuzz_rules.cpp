// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary count texts to ReadCount and arbitrary names and settings of every rule in the
// registry to PreviewNames.
// Checks what must hold for every input: counts round into range, the output has one name per
// checked entry, and no rule breaks a surrogate pair that the input had whole.

#include "files/PreviewNames.h"
#include "rules/ReadCount.h"
#include "rules/RuleRegistry.h"

#include <cstdint>
#include <cstdlib>

namespace {

QString takeString(const uint8_t *&data, size_t &size)
{
    if (size == 0)
        return {};
    size_t length = data[0] % 32;
    ++data;
    --size;
    length = std::min(length * 2, size - size % 2);
    QString s(reinterpret_cast<const QChar *>(data), static_cast<qsizetype>(length / 2));
    data += length;
    size -= length;
    return s;
}

bool hasBrokenPairsBeyond(const QString &s)
{
    // Counts lone surrogates; a rule may only keep, not create, them.
    int lone = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (s.at(i).isSurrogate())
            ++lone;
    }
    return lone > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // Each rule of the registry is switched on by its own bit of the first bytes, and takes its
    // values from the input in the registry's order.
    const std::span<const RuleDescriptor> registry = RuleRegistry();
    const size_t switchBytes = (registry.size() + 7) / 8;
    if (size <= switchBytes)
        return 0;
    const uint8_t *switches = data;
    data += switchBytes;
    size -= switchBytes;

    RuleSettings s;
    bool inputWhole = true;
    QString firstCount;
    for (size_t r = 0; r < registry.size(); ++r) {
        QStringList values;
        for (const RuleParam &param : registry[r].params) {
            values.append(takeString(data, size));
            if (param.kind == ParamKind::Count && firstCount.isNull())
                firstCount = values.back();
            if (param.kind == ParamKind::Text)
                inputWhole = inputWhole && !hasBrokenPairsBeyond(values.back());
        }
        s.set(registry[r].id, (switches[r / 8] >> (r % 8)) & 1, std::move(values));
    }

    const double count = ReadCount(firstCount);
    const qint64 rounded = RoundHalfEven(count);
    if (rounded < INT32_MIN || rounded > INT32_MAX)
        std::abort();

    FileList files;
    while (size > 0) {
        const bool checked = data[0] & 1;
        QString name = takeString(data, size);
        inputWhole = inputWhole && !hasBrokenPairsBeyond(name);
        files.append(FileEntry{FileName::encode(name), checked});
    }
    qsizetype checkedCount = 0;
    for (const FileEntry &e : files)
        checkedCount += e.checked ? 1 : 0;

    const PreviewList preview = PreviewNames(files, s);
    if (preview.size() != checkedCount)
        std::abort();
    if (inputWhole) {
        for (const QString &name : preview) {
            if (hasBrokenPairsBeyond(name))
                std::abort();
        }
    }
    return 0;
}
