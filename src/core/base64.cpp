/*
 * Standard Base64 of a password's characters taken as Latin-1 bytes, three bytes to four
 * characters, with "=" padding for a short last group.
 */
#include "base64.h"

namespace
{
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

void EncodeBase64Group(int count, const unsigned char* in, unsigned char* out)
{
    out[0] = kAlphabet[in[0] >> 2];
    out[1] = kAlphabet[((in[0] & 3) << 4) | (in[1] >> 4)];
    // A single "A" (0x41) gives Q from 0x41>>2 = 16 and Q from (0x41&3)<<4 = 16, then two pads:
    // "QQ==".
    out[2] = count >= 2 ? kAlphabet[((in[1] & 15) << 2) | (in[2] >> 6)] : '=';
    out[3] = count >= 3 ? kAlphabet[in[2] & 63] : '=';
    out[4] = 0;
}

unsigned char latin1Byte(QChar c)
{
    return c.unicode() <= 0xFF ? static_cast<unsigned char>(c.unicode()) : 0;
}

int encodePasswordBase64(const QString& password, unsigned char* code, int capacity)
{
    const int n = password.size();
    int written = 0;
    // The room test drops whole groups: with capacity 30 at most seven groups (28 characters) fit,
    // covering the first 21 characters.
    for (int i = 0; i < n && written + 4 <= capacity; i += 3) {
        const int count = qMin(3, n - i);
        unsigned char in[3] = {0, 0, 0};
        for (int k = 0; k < count; ++k)
            in[k] = latin1Byte(password.at(i + k));
        unsigned char out[5];
        EncodeBase64Group(count, in, out);
        for (int k = 0; k < 4; ++k)
            code[written++] = out[k];
    }
    return written;
}
