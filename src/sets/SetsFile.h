#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tess {

class Dialogs;

// One find/replace set.
struct FindReplaceSet {
    QString find;
    QString replace;
    bool operator==(const FindReplaceSet&) const = default;
};

// The whole text of a file: empty for a path that names nothing and for a
// file of 0 bytes. Throws tess::Failure when the file cannot be read.
QString ReadTextFile(const QString& path);

// The text of a file's bytes: after a first byte 0xFF or 0xFE, UTF-16 little
// endian from the third byte on (a final odd byte ignored); after the UTF-8
// byte-order mark, or when the bytes are valid UTF-8, UTF-8; otherwise
// Windows-1252.
QString decodeTextFileBytes(const QByteArray& bytes);

// The sets of a text, in line order: CRs are dropped, lines end at LF, and a
// line holding the separator is cut at every occurrence of it into the find
// text (piece 1) and the replace text (piece 2). Lines without the separator
// are skipped; nothing is trimmed. An empty separator finds nothing.
QList<FindReplaceSet> ParseSetLines(const QString& text, const QString& separator);

// The numbers (from 1, counted as ParseSetLines counts lines) of the lines
// that hold the separator more than once, whose pieces after the second
// ParseSetLines drops.
QList<int> linesWithRepeatedSeparator(const QString& text, const QString& separator);

// The bytes of a sets file: find text k, "::", replace text k and CR LF for
// every find text. Windows-1252 when that reads back as the same text, else
// UTF-16 little endian after its byte-order mark. No sets give no bytes.
QByteArray setsFileBytes(const QStringList& finds, const QStringList& replaces);

// Writes a sets file at path, the name exactly as given. When a file of that
// name exists it first asks whether to overwrite it; No leaves it untouched.
// Throws tess::Failure when the file cannot be written.
void SaveSetsFile(Dialogs& dialogs, const QString& path, const QStringList& finds,
                  const QStringList& replaces);

} // namespace tess
