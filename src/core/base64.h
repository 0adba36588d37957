#pragma once

#include <QString>

// One Base64 group: count (1 to 3) bytes of in (all three are read) become
// four characters in out, "=" where count leaves no data; out[4] is set to 0,
// so out must hold five bytes.
void EncodeBase64Group(int count, const unsigned char* in, unsigned char* out);

// A character of a text as the byte that records and requests carry: its
// code when that fits in Latin-1, else 0.
unsigned char latin1Byte(QChar c);

// The password field's text: standard Base64 of the password's Latin-1
// bytes, "=" padded, no terminator. Writes whole groups only and never more
// than capacity characters; returns the number of characters written
// (4 x ceil(n/3) when the room suffices).
int encodePasswordBase64(const QString& password, unsigned char* code, int capacity);
