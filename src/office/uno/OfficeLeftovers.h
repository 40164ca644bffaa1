#pragma once

namespace tess::uno {

// Removes what the private offices of programs that have ended left behind
// (a program killed before it could clean up): their profile folders in the
// temporary folder and their pipe files. Nothing of a program that still
// runs is touched. Calls of several threads take turns. Returns how many
// profile folders were removed.
int removeLeftoversOfEndedPrograms();

} // namespace tess::uno
