// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the files that come with the music (covers, cue sheets, logs) go: with the music of their
// folder, when all of it goes to one folder.

#include <QList>
#include <QString>

// The files that go with the music unless the person says otherwise: pictures, cue sheets, rip logs,
// notes and playlists.
QString DefaultCompanions();

// A music file of the plan: the folder it is in, the folder it ends up in (the same where it stays),
// and its place in the plan.
struct MusicPlace
{
    qint32 from = 0;
    qint32 to = 0;
    qint32 item = 0;
};

struct CompanionTarget
{
    qint32 folder = -1; // where every music file in the folder and under it goes; -1: nowhere one
    qint32 keptBy = -1; // where they go apart and some of it moves: a music file that goes elsewhere
                        // than the first
};

// For each folder (`parents`: the folder each one is in, -1 for a root; a folder always comes after
// the one it is in), where the music in it and in every folder under it goes. A folder with no
// music in or under it has no target and no file that keeps it.
QList<CompanionTarget> CompanionTargets(const QList<qint32> &parents, const QList<MusicPlace> &music);
