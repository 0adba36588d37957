/*
 * Converts between dotted text, four bytes and a 32-bit value. Parsing cuts the text into parts by
 * hand, and convertPart checks each one. The other conversions shift bytes in and out, and text
 * output goes through ipBytesToText.
 */
#include "ipv4.h"

namespace
{

QChar charAt(const QString& text, int pos)
{
    // Past the end of the text a NUL is returned. It is neither a dot nor a digit, so text that
    // runs out before its fourth part makes that part fail.
    return pos < text.size() ? text.at(pos) : QChar(u'\0');
}

// An unsigned decimal part: blanks around the digits and one leading "+"
// pass, anything else fails. Values above 255 fail as well.
bool convertPart(const QString& part, unsigned char* value)
{
    const QString t = part.trimmed();
    int i = 0;
    if (i < t.size() && t.at(i) == u'+')
        ++i;
    if (i >= t.size())
        return false;
    unsigned v = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
        // The check runs after each digit, so v cannot overflow. "256" fails at its third digit,
        // while "0255" passes as 255 and "010" reads as decimal 10.
        if (v > 255)
            return false;
    }
    *value = static_cast<unsigned char>(v);
    return true;
}

} // namespace

bool IPTextToBytes(const QString& text, unsigned char* bytes)
{
    unsigned char parts[4];
    int pos = 0;
    for (int p = 0; p < 3; ++p) {
        QString part;
        while (part.size() < 4) {
            const QChar c = charAt(text, pos);
            if (c == u'.')
                break;
            part.append(c);
            ++pos;
        }
        ++pos; // the separator, or whatever follows a four-character part
        if (!convertPart(part, &parts[p]))
            return false;
    }
    // Characters past the last part's four are never looked at.
    const QString last = text.mid(pos, 4);
    if (!convertPart(last, &parts[3]))
        return false;
    // Parts are gathered in a local array and copied only after all four pass, which is why a
    // failure leaves bytes untouched.
    for (int i = 0; i < 4; ++i)
        bytes[i] = parts[i];
    return true;
}

quint32 BytesToIP(const unsigned char* bytes)
{
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) |
           quint32(bytes[3]);
}

void LongToIP(unsigned long ipaddr, unsigned char* ipbytes)
{
    ipbytes[0] = static_cast<unsigned char>((ipaddr >> 24) & 0xFF);
    ipbytes[1] = static_cast<unsigned char>((ipaddr >> 16) & 0xFF);
    ipbytes[2] = static_cast<unsigned char>((ipaddr >> 8) & 0xFF);
    ipbytes[3] = static_cast<unsigned char>(ipaddr & 0xFF);
}

QString ipBytesToText(const unsigned char* bytes)
{
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

QString ipValueToText(quint32 value)
{
    unsigned char b[4];
    LongToIP(value, b);
    return ipBytesToText(b);
}

bool isUnitAddress(quint32 value)
{
    const quint32 first = value >> 24;
    return first != 0 && first != 127 && first < 224;
}
