#pragma once

#include <QString>

namespace tess {

// Scrambles a text for the settings store: every byte of the text's UTF-8
// form is shifted by the code of the next key character (the key repeating),
// wrapping past 255 back to 1. The result holds one character per byte, each
// with a code from 1 to 255, so it survives a text-only store. A text of
// ASCII characters keeps its length.
QString ScrambleText(const QString& text, const QString& key);

// Restores a text scrambled with the same key.
QString UnscrambleText(const QString& text, const QString& key);

} // namespace tess
