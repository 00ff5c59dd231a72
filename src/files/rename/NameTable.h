// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A set of file names for the batch checks: open addressing over indices, one hash per name and no
// allocation per entry, because a batch looks up a hundred thousand names several times over and
// must stay close to the cost of the renames themselves.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

// Not a QHash<QByteArray, qsizetype>: the checks look up a hundred thousand names several times, and a QHash of
// QByteArray costs an allocation per name.
class NameTable
{
public:
    // Names are kept by the caller; the table holds their indices. `nameAt(i)` must stay valid.
    // Room is made for `room` names in all, so more can be inserted later without growing.
    template <typename NameAt> void build(qsizetype count, NameAt nameAt, qsizetype room = 0)
    {
        qsizetype capacity = 16;
        while (capacity * 3 < std::max(count, room) * 4)
            capacity *= 2;
        m_mask = capacity - 1;
        m_slots.fill(Slot{}, capacity);
        m_count = 0;
        m_rehash = [nameAt](qsizetype i) { return hash(nameAt(i)); };
        for (qsizetype i = 0; i < count; ++i)
            insert(nameAt(i), i);
    }

    // Adds a name; the table grows when it is three-quarters full (the tags in the slots keep the
    // longer runs of a fuller table cheap to walk).
    void insert(QByteArrayView name, qsizetype index) { insert(hash(name), index); }
    void insert(quint64 h, qsizetype index)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            grow();
        place(h, index);
        ++m_count;
    }

    // The index of the first name inserted equal to `name`, or -1. `h` is hash(name).
    template <typename NameAt> qsizetype find(QByteArrayView name, quint64 h, NameAt nameAt) const
    {
        if (m_slots.isEmpty())
            return -1;
        const auto t = tag(h);
        for (qsizetype s = qsizetype(h) & m_mask;; s = (s + 1) & m_mask) {
            const Slot &slot = m_slots.at(s);
            if (slot.index < 0)
                return -1;
            if (slot.tag == t && nameAt(slot.index) == name)
                return slot.index;
        }
    }
    template <typename NameAt> qsizetype find(QByteArrayView name, NameAt nameAt) const
    {
        return find(name, hash(name), nameAt);
    }

    // Asks for the slot of a name that will be looked up soon: a batch's lookups land all over a
    // table of several megabytes, and waiting for memory one lookup at a time is most of their cost.
    void prefetch(quint64 h) const
    {
#if defined(__GNUC__) || defined(__clang__)
        if (!m_slots.isEmpty())
            __builtin_prefetch(m_slots.constData() + (qsizetype(h) & m_mask));
#else
        Q_UNUSED(h);
#endif
    }

    // Eight bytes at a step, each step a multiply and a rotation; then mixed so the low bits
    // used for the slot depend on every byte.
    static quint64 hash(QByteArrayView name)
    {
        constexpr quint64 k = 0x9E3779B97F4A7C15ULL;
        const char *p = name.data();
        qsizetype left = name.size();
        quint64 h = quint64(left) * k;
        while (left >= 8) {
            quint64 chunk;
            std::memcpy(&chunk, p, 8);
            h = ((h ^ chunk) * k);
            h = (h << 31) | (h >> 33);
            p += 8;
            left -= 8;
        }
        quint64 tail = 0;
        if (left > 0)
            std::memcpy(&tail, p, size_t(left));
        h = (h ^ tail) * k;
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ULL;
        return h ^ (h >> 32);
    }

private:
    // Eight bytes a slot: the index, and the hash's high half to skip most comparisons. The slot
    // itself comes from the low bits, which the slot does not keep: a growing table hashes its
    // names again (see grow()).
    struct Slot
    {
        quint32 tag = 0;
        qint32 index = -1;
    };
    static quint32 tag(quint64 h)
    {
        return quint32(h >> 32);
    }

    void place(quint64 h, qsizetype index)
    {
        for (qsizetype s = qsizetype(h) & m_mask;; s = (s + 1) & m_mask) {
            Slot &slot = m_slots[s];
            if (slot.index < 0) {
                slot = {tag(h), qint32(index)};
                return;
            }
        }
    }

    void grow()
    {
        // The full hashes are not kept, so a growing table asks its names again.
        Q_ASSERT(m_rehash);
        const qsizetype capacity = std::max<qsizetype>(16, m_slots.size() * 2);
        const QList<Slot> old = std::exchange(m_slots, QList<Slot>(capacity));
        m_mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (slot.index >= 0)
                place(m_rehash(slot.index), slot.index);
        }
    }

    QList<Slot> m_slots;
    qsizetype m_mask = 0;
    qsizetype m_count = 0;
    std::function<quint64(qsizetype)> m_rehash;
};
