// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/CompanionTargets.h"

QString DefaultCompanions()
{
    return QStringLiteral("*.jpg;*.jpeg;*.png;*.gif;*.webp;*.cue;*.log;*.nfo;*.txt;*.m3u;*.m3u8");
}

namespace {

// What is known of a folder so far: no music yet, music that all goes to one folder, or music that
// goes apart (`keptBy` says which file went elsewhere).
struct Gathered
{
    enum class State : quint8 { None, One, Apart };
    State state = State::None;
    qint32 folder = -1;
    qint32 keptBy = -1;
    qint32 first = -1;  // the first music file met, named where a later one goes apart from it
    bool moves = false; // some of the music leaves its folder
};

void merge(Gathered &into, const Gathered &more)
{
    if (more.state == Gathered::State::None)
        return;
    into.moves = into.moves || more.moves;
    if (into.state == Gathered::State::Apart)
        return;
    if (into.state == Gathered::State::None || more.state == Gathered::State::Apart) {
        const bool moves = into.moves;
        into = more;
        into.moves = moves;
        return;
    }
    if (into.folder != more.folder) {
        into.state = Gathered::State::Apart;
        into.keptBy = more.first;
    }
}

} // namespace

QList<CompanionTarget> CompanionTargets(const QList<qint32> &parents, const QList<MusicPlace> &music)
{
    QList<Gathered> gathered(parents.size());
    for (const MusicPlace &place : music)
        merge(gathered[place.from], {Gathered::State::One, place.to, -1, place.item, place.to != place.from});
    // Deepest first: a folder's music is all in before it goes into the folder above.
    for (qsizetype folder = parents.size() - 1; folder >= 0; --folder) {
        if (const qint32 parent = parents.at(folder); parent >= 0)
            merge(gathered[parent], gathered.at(folder));
    }
    QList<CompanionTarget> targets(parents.size());
    for (qsizetype folder = 0; folder < parents.size(); ++folder) {
        const Gathered &g = gathered.at(folder);
        if (g.state == Gathered::State::One)
            targets[folder].folder = g.folder;
        else if (g.state == Gathered::State::Apart && g.moves)
            targets[folder].keptBy = g.keptBy;
    }
    return targets;
}
