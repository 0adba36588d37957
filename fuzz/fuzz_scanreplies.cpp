// What a scan does with the datagrams it reads: the duplicate key and the
// row filling, over the whole read buffer, for datagrams of any length and
// bytes in any order, in both phases.
//
// The input is a series of datagrams, each one a header byte, a 16-bit
// big-endian length (taken modulo the buffer size plus one) and that many
// bytes, or as many as are left. Header bit 0 starts the IP table phase
// before the datagram; bit 1 says the datagram came too short to be listed
// (a broadcast read of fewer bytes than the unit's address needs).
#include "core/discovery.h"
#include "core/identifyreply.h"

#include "fuzzcheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

bool allZero(const std::vector<unsigned char>& work)
{
    return std::all_of(work.begin(), work.end(), [](unsigned char b) { return b == 0; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScanRows rows;
    rows.clearKey();
    // Exactly the scan's buffer, so that a read past it is caught.
    std::vector<unsigned char> work(ScanRows::kBufferSize);
    std::vector<unsigned char> copy(ScanRows::kBufferSize);
    int finds = 0;

    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t header = data[at];
        const size_t wanted = (size_t(data[at + 1]) << 8 | data[at + 2]) % (ScanRows::kBufferSize + 1);
        at += 3;
        const size_t length = std::min(wanted, size - at);
        if (header & 1)
            rows.clearKey();
        const bool listable = (header & 2) == 0;

        std::fill(work.begin(), work.end(), 0);
        std::memcpy(work.data(), data + at, length);
        at += length;
        copy = work;

        const int fillBefore = rows.fillPosition();
        const int row = rows.take(work.data(), listable);

        FUZZ_CHECK(row >= -1 && row < ScanRows::kRows);
        FUZZ_CHECK(rows.fillPosition() >= 0 && rows.fillPosition() <= ScanRows::kLastRow);
        if (row < 0) {
            // Dropped whole, or kept as it came; either way nothing listed.
            FUZZ_CHECK(allZero(work) || work == copy);
            FUZZ_CHECK(rows.fillPosition() == fillBefore);
            continue;
        }

        // A find is an identify reply that may be listed, fills the row at
        // the fill position, and moves it on up to the last row.
        ++finds;
        FUZZ_CHECK(listable && isIdentifyReply(work.data()));
        FUZZ_CHECK(work == copy);
        FUZZ_CHECK(row == fillBefore);
        FUZZ_CHECK(rows.fillPosition() == std::min(fillBefore + 1, ScanRows::kLastRow));
        FUZZ_CHECK(rows.rowsFilled() == std::min(finds, ScanRows::kRows));

        // What the row shows comes from the record at the buffer's start.
        const IdentifyReply unit = IdentifyReply::decode(work.data(), IdentifyReply::kLength);
        FUZZ_CHECK(unit.isIdentify);
        FUZZ_CHECK(unit.name.size() <= IdentifyReply::kNameLength);

        // The same answer again at once is the unit's second copy: dropped,
        // and nothing changes.
        std::vector<unsigned char> again = copy;
        FUZZ_CHECK(rows.take(again.data(), listable) == -1);
        FUZZ_CHECK(allZero(again));
        FUZZ_CHECK(rows.fillPosition() == std::min(fillBefore + 1, ScanRows::kLastRow));
    }
    return 0;
}
