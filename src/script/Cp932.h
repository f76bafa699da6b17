// Decoding of Shift_JIS as Windows code page 932 (NEC and IBM extensions,
// 0x5C is the backslash). The mapping is a table generated from ICU's
// (Cp932Table.cpp), so no ICU is needed at run time; invalid input is handled
// here so that each bad byte or pair becomes one U+FFFD and never swallows
// the ASCII byte after it.
#pragma once

#include <QByteArray>
#include <QString>

namespace cp932 {

// Decodes one line on its own: a lead byte at its end does not join anything.
QString decode(QByteArrayView bytes);

// True when every byte of `bytes` is valid, assigned code page 932.
bool isValid(QByteArrayView bytes);

// Offset of the first invalid byte, or -1.
qsizetype firstInvalid(QByteArrayView bytes);

}  // namespace cp932
