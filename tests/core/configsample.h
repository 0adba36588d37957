#pragma once

// A unit's configuration record with a value in every field, laid out by
// literal offsets, for the codec, editor and end-to-end tests.

#include <QByteArray>

#include <initializer_list>

namespace configsample
{

inline void put(QByteArray& r, int offset, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        r[offset++] = static_cast<char>(b);
}

inline void putText(QByteArray& r, int offset, const QByteArray& text)
{
    for (char c : text)
        r[offset++] = c;
}

// Every field valid for the editor's checks; switch 1 ticks on start, so its
// relay state is ON.
inline QByteArray record()
{
    QByteArray r(261, '\0');
    put(r, 0, {192, 168, 1, 20});
    put(r, 4, {255, 255, 255, 0});
    put(r, 8, {10, 0, 0, 20});
    put(r, 12, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
    put(r, 18, {192, 168, 1, 2});
    put(r, 22, {0x02, 0xAB, 0xCD, 0xEF, 0x01, 0x23});
    putText(r, 28, "123456789");
    putText(r, 48, "987654321");
    putText(r, 68, "111111111");
    putText(r, 78, "222222222");
    putText(r, 88, "333333333");
    putText(r, 108, "Relay 0 is off");
    put(r, 128, {1, 10, 0, 0, 1, 0, 0x00, 0x50});
    put(r, 136, {0, 10, 0, 0, 2, 1, 0x01, 0xBB});
    put(r, 144, {0x00, 0x0A, 3, 4, 1, 2, 3});
    putText(r, 151, "c2VjcmV0");
    putText(r, 181, "Station");
    put(r, 196, {1, 6});
    putText(r, 198, "public");
    put(r, 208, {0x00, 0x3C, 1, 1, 1, 0x05, 0xA0, 0, 0x00, 0x1E});
    put(r, 218, {1, 0, 0, 1, 5});
    put(r, 223, {255, 255, 0, 0, 192, 168, 1, 1, 10, 0, 0, 254});
    putText(r, 235, "Relay 1 is off");
    put(r, 255, {0, 0, 0, 0, 0, 0x2A});
    return r;
}

// The record with its password field as a pack writes it for password,
// given as its Base64 text.
inline QByteArray withPassword(QByteArray r, const QByteArray& base64)
{
    for (int i = 151; i < 181; ++i)
        r[i] = '\0';
    putText(r, 151, base64);
    return r;
}

} // namespace configsample
