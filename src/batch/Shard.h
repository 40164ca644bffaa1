#pragma once

#include <QString>
#include <QStringList>

namespace tess {

class OutputGuard;

// One shard of a file list split over several machines: shard `index` of
// `count` (both counted from 1).
struct Shard {
    int index = 1;
    int count = 1;

    bool isWhole() const { return count == 1; }
    bool operator==(const Shard&) const = default;
};

// Reads "K/N" with 1 <= K <= N. Throws tess::Failure with a one-line reason
// when the text is not such a pair.
Shard parseShard(const QString& text);

// The files of one shard: the list is split by position, round the shards in
// turn (entry i, counted from 0, belongs to shard i mod N + 1), so that every
// shard gets files from every stretch of the list and the shards differ in
// size by one file at most. Machines that see the same sorted list pick
// disjoint shards that together make the whole list.
QStringList filesOfShard(const QStringList& sortedFiles, Shard shard);

// The list in the order every machine agrees on: sorted by path, compared
// character by character (no locale, no case folding).
QStringList sortedForShards(QStringList files);

// Keeps the shards of a shared run from overwriting each other's copies,
// without their talking to each other: of all files of the sorted list whose
// copies would have one name, the first in the list that may be stored there
// owns that name (as with one run, which refuses every later one once the
// first is written; a shard cannot know whether the owner's office fails it,
// so the later ones are refused even then). The guard of `shard` is told that
// every name owned by a file of another shard is taken, so its own files of
// that name fail with a reason that names the owner. With keepFormat the
// copies keep their kind of format (and its extension).
void reserveOutputsOfOtherShards(OutputGuard& guard, const QStringList& sortedFiles, Shard shard,
                                 const QString& outputFolder, bool mayReplaceInputs,
                                 bool keepFormat = false);

} // namespace tess
