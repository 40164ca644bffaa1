#pragma once

#include <QString>

namespace tess {

// What keeps a listed path from being loaded, told before the office is
// asked: it names nothing (or a link to nothing, or a loop of links), a
// folder, a file that may not be read, an empty file or an OpenDocument
// package without its content.xml (both of which the office would take for an
// empty spreadsheet). Empty when the file can be handed to the office.
QString InputFileProblem(const QString& path);

} // namespace tess
