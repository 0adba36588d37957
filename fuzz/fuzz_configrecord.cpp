// A unit's configuration record: any 1024 bytes as the read reply carries
// them, decoded into the editor's entries and packed back into the block.
// Bytes past the 1024 become the editor's password.
#include "core/configrecord.h"

#include "fuzzcheck.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

enum class Kind { Kept, Text, Flag, EthernetType, OffCondition, OneOrZero };

struct Field {
    int offset;
    int width;
    Kind kind;
};

// Every field of the record but the password and the SNMP password, with
// what an unedited pass through the editor's entries does to it: addresses,
// MACs, numbers and the SNMP mode come back as they were; texts end at their
// first zero byte; flags and choices without a button of their own change.
const Field kFields[] = {
    {0, 28, Kind::Kept},          {28, 10, Kind::Text},         {38, 10, Kind::Text},
    {48, 10, Kind::Text},         {58, 10, Kind::Text},         {68, 10, Kind::Text},
    {78, 10, Kind::Text},         {88, 10, Kind::Text},         {98, 10, Kind::Text},
    {108, 20, Kind::Text},        {128, 1, Kind::Flag},         {129, 4, Kind::Kept},
    {133, 1, Kind::Flag},         {134, 2, Kind::Kept},         {136, 1, Kind::Flag},
    {137, 4, Kind::Kept},         {141, 1, Kind::Flag},         {142, 6, Kind::Kept},
    {148, 1, Kind::EthernetType}, {149, 1, Kind::OffCondition}, {150, 1, Kind::OffCondition},
    {181, 15, Kind::Text},        {196, 1, Kind::Kept},         {208, 2, Kind::Kept},
    {210, 1, Kind::OneOrZero},    {211, 1, Kind::Flag},         {212, 1, Kind::Flag},
    {213, 2, Kind::Kept},         {215, 1, Kind::Flag},         {216, 2, Kind::Kept},
    {218, 4, Kind::OneOrZero},    {222, 13, Kind::Kept},        {235, 20, Kind::Text},
    {255, 6, Kind::Kept},
};

QByteArray expectedField(const unsigned char* record, const Field& f)
{
    QByteArray out(f.width, '\0');
    for (int i = 0; i < f.width; ++i) {
        const unsigned char b = record[f.offset + i];
        switch (f.kind) {
        case Kind::Kept:
            out[i] = char(b);
            break;
        case Kind::Text:
            out = QByteArray(reinterpret_cast<const char*>(record + f.offset),
                             qstrnlen(reinterpret_cast<const char*>(record + f.offset), f.width));
            out.append(f.width - out.size(), '\0');
            return out;
        case Kind::Flag:
        case Kind::OneOrZero:
            out[i] = char(b == 1 ? 1 : 0);
            break;
        case Kind::EthernetType:
            out[i] = char(b == 0 ? 0 : 1);
            break;
        case Kind::OffCondition:
            out[i] = char(b <= 3 ? b : 0);
            break;
        }
    }
    return out;
}

// The SNMP password: the bytes its length counts, at most ten, up to the
// first zero among them; the length byte counts what is left.
QByteArray expectedSnmp(const unsigned char* record)
{
    const int counted = qMin<int>(record[197], kSnmpPasswordWidth);
    const auto* text = reinterpret_cast<const char*>(record + 198);
    const QByteArray password(text, static_cast<qsizetype>(qstrnlen(text, counted)));
    QByteArray out(1 + kSnmpPasswordWidth, '\0');
    out[0] = char(password.size());
    out.replace(1, password.size(), password);
    return out;
}

bool isBase64Character(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
}

bool isPhoneCheck(ConfigCheck c)
{
    return c >= ConfigCheck::Relay0Sms1 && c <= ConfigCheck::Relay1RingPair;
}

// Packs into a block of exactly 298 bytes on the heap, so that a write past
// it is caught; its bytes start as a pattern that a pack must overwrite.
ConfigCheck packInto(std::vector<unsigned char>& block, const ConfigRecord& decoded, const QString& password)
{
    block.assign(kConfigBlockSize, 0xAA);
    return packConfigRecord(entriesForRecord(decoded), password, decoded.snmpMode, block.data());
}

// Decodes the record, packs what the editor shows for it and checks the
// block; returns the pack's result with the block.
ConfigCheck checkPack(const std::vector<unsigned char>& record, const QString& password,
                      std::vector<unsigned char>& block)
{
    // The reader touches the record's 261 bytes and no more.
    FUZZ_CHECK(record.size() == size_t(kConfigRecordSize));
    const ConfigCheck result = packInto(block, readConfigRecord(record.data()), password);
    // Addresses and MACs shown from bytes always read back; only the phone
    // numbers' checks can refuse what a unit sent.
    FUZZ_CHECK(result == ConfigCheck::Passed || isPhoneCheck(result));
    FUZZ_CHECK(std::memcmp(block.data(), record.data(), 28) == 0);
    for (int i = kConfigRecordSize; i < kConfigBlockSize; ++i)
        FUZZ_CHECK(block[i] == 0);
    if (result != ConfigCheck::Passed)
        return result;

    for (const Field& f : kFields)
        FUZZ_CHECK(fuzz::bytes(block.data() + f.offset, f.width) == expectedField(record.data(), f));
    FUZZ_CHECK(fuzz::bytes(block.data() + 197, 11) == expectedSnmp(record.data()));

    // The password field holds the password's Base64 text and zeros, never
    // more than its 30 bytes.
    std::vector<unsigned char> field(kConfigPasswordFieldSize, 0);
    FUZZ_CHECK(encodeConfigPassword(password, field.data()) == password.size());
    FUZZ_CHECK(std::memcmp(block.data() + ConfigOffset::passwordBase64, field.data(), field.size()) == 0);
    const qsizetype written =
        static_cast<qsizetype>(qstrnlen(reinterpret_cast<const char*>(field.data()), field.size()));
    FUZZ_CHECK(written % 4 == 0 && written <= 4 * ((password.size() + 2) / 3));
    for (qsizetype i = 0; i < written; ++i)
        FUZZ_CHECK(isBase64Character(field[i]));

    // A packed block passes through the editor unchanged.
    std::vector<unsigned char> again;
    FUZZ_CHECK(packInto(again, readConfigRecord(block.data()), password) == ConfigCheck::Passed);
    FUZZ_CHECK(again == block);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reply's 1024 bytes, zero-padded when the input is shorter.
    std::vector<unsigned char> copy(kConfigCopySize, 0);
    std::memcpy(copy.data(), data, qMin<size_t>(size, kConfigCopySize));
    const QString password = size > kConfigCopySize
                                 ? fuzz::text(data + kConfigCopySize, size - kConfigCopySize)
                                 : QStringLiteral("abcd");

    std::vector<unsigned char> record(copy.begin(), copy.begin() + kConfigRecordSize);
    std::vector<unsigned char> block;
    const ConfigCheck result = checkPack(record, password, block);

    // The editor's own buffer: loaded with the 1024 bytes, read, packed, and
    // the block handed over only after a complete pack.
    auto buffer = std::make_unique<ConfigRecordBuffer>();
    buffer->load(copy.data());
    FUZZ_CHECK(std::memcmp(buffer->data(), copy.data(), kConfigCopySize) == 0);
    const ConfigRecord fromBuffer = buffer->read();
    std::vector<unsigned char> viaBuffer;
    FUZZ_CHECK(packInto(viaBuffer, fromBuffer, password) == result);
    FUZZ_CHECK(viaBuffer == block);

    FUZZ_CHECK(buffer->pack(entriesForRecord(fromBuffer), password, fromBuffer.snmpMode) == result);
    std::vector<unsigned char> out(kConfigBlockSize, 0x55);
    if (result == ConfigCheck::Passed) {
        FUZZ_CHECK(buffer->copyBlock(out.data()) == kConfigBlockSize && out == block);
        for (int i = kConfigBlockSize; i < ConfigRecordBuffer::kSize; ++i)
            FUZZ_CHECK(buffer->data()[i] == 0);
        return 0;
    }
    FUZZ_CHECK(buffer->copyBlock(out.data()) == 0 &&
               out == std::vector<unsigned char>(kConfigBlockSize, 0x55));

    // Random phone fields seldom pass their checks; with dialable numbers in
    // all eight, every other field of the same record is checked as well.
    for (int offset = ConfigOffset::relay0Sms1; offset < ConfigOffset::switch1SmsText;
         offset += kPhoneWidth) {
        std::fill_n(record.begin() + offset, kPhoneWidth, 0);
        std::memcpy(record.data() + offset, "123456789", 9);
    }
    FUZZ_CHECK(checkPack(record, password, block) == ConfigCheck::Passed);
    const ConfigRecord dialable = readConfigRecord(record.data());
    FUZZ_CHECK(buffer->pack(entriesForRecord(dialable), password, dialable.snmpMode) == ConfigCheck::Passed);
    FUZZ_CHECK(buffer->copyBlock(out.data()) == kConfigBlockSize && out == block);
    return 0;
}
