// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <cstring>
#include <memory>
#include <vector>

// New names kept side by side in large pieces of memory, each ending in a zero byte, instead of an
// allocation each: a batch of a hundred thousand new names would otherwise pay a heap block's
// overhead for every one. A name handed out refers to the block and stays valid as long as it does;
// it never moves, as the block only ever adds pieces. One thread at a time.
class NameBlock
{
public:
    QByteArray add(QByteArrayView name)
    {
        const qsizetype need = name.size() + 1;
        if (m_left < need) {
            const qsizetype size = std::max(need, pieceSize);
            m_pieces.push_back(std::make_unique<char[]>(size_t(size)));
            m_next = m_pieces.back().get();
            m_left = size;
        }
        char *at = m_next;
        if (!name.isEmpty())
            std::memcpy(at, name.data(), size_t(name.size()));
        at[name.size()] = '\0';
        m_next += need;
        m_left -= need;
        return QByteArray::fromRawData(at, name.size());
    }

private:
    static constexpr qsizetype pieceSize = 256 * 1024;
    std::vector<std::unique_ptr<char[]>> m_pieces;
    char *m_next = nullptr;
    qsizetype m_left = 0;
};
