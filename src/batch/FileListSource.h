#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tess {

// The names of a list of files read from a file or from standard input.
struct FileList {
    QStringList paths;
    // Names that are not valid in the system's encoding, as bytes.
    QList<QByteArray> undecodable;
};

// Splits a list of file names: one name a line (a CR before the line feed is
// dropped, so a list written on Windows reads the same), or with
// nullSeparated, names ended by NUL bytes, which may hold any other byte,
// line feeds included. Empty entries are skipped.
FileList splitFileList(const QByteArray& data, bool nullSeparated);

// Reads the whole list from `source`: a file, or standard input for "-".
// Throws tess::Failure when it cannot be read.
QByteArray readFileListSource(const QString& source);

} // namespace tess
