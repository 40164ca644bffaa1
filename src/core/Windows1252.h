#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace tess {

// The fixed single-byte code page of the program (Windows-1252). Every byte
// has a character: the five bytes the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same code,
// so that any byte sequence survives decoding and encoding again.
QString fromWindows1252(QByteArrayView bytes);

// The bytes of text in the code page, or nothing when a character of text has
// no place in it.
std::optional<QByteArray> toWindows1252(QStringView text);

} // namespace tess
