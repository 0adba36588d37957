#pragma once

// Byte helpers the simulated units share: a request is read as zeros beyond
// its end, and fixed-width fields are cut or zero-padded.

#include <QByteArray>
#include <QtGlobal>

namespace sim
{
namespace wire
{

// The byte at offset i, or 0 beyond the end.
inline quint8 byteAt(const QByteArray& bytes, int i)
{
    return (i >= 0 && i < bytes.size()) ? quint8(bytes.at(i)) : 0;
}

// bytes cut or zero-padded to exactly length.
inline QByteArray fitted(const QByteArray& bytes, int length)
{
    QByteArray out = bytes.left(length);
    if (out.size() < length)
        out.append(QByteArray(length - out.size(), '\0'));
    return out;
}

// length bytes from offset, zeros beyond the end of bytes.
inline QByteArray fieldAt(const QByteArray& bytes, int offset, int length)
{
    return fitted(offset < bytes.size() ? bytes.mid(offset, length) : QByteArray(), length);
}

// A 32-bit value as four bytes, most significant first.
inline QByteArray bigEndian32(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return out;
}

} // namespace wire
} // namespace sim
