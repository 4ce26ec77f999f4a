/*
 * Keeps details by position in a sparse table of 64-position blocks, each with two bit masks and
 * an array of packed records. A record's index is the number of present bits below its own, so
 * lookups, inserts and erases all depend on the same order. In each block present is a subset of
 * read, and items holds exactly as many records as present has bits, or is null when there are
 * none. put changes one block, while erase rebuilds the table from the first affected block on;
 * both keep the two totals in step with the masks.
 */
#include "catalog/details_store.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace {

constexpr std::uint64_t kBlock = 64;
constexpr std::uint32_t kWallClockBit = 0x80000000u;

std::uint64_t bitOf(std::uint64_t position) { return std::uint64_t{1} << (position % kBlock); }
// Items of a block before the position's bit.
unsigned rankIn(std::uint64_t mask, std::uint64_t position) {
    // With mask 0b1011 and position 67 (bit 3), the bits below are 0b0011, so the rank is 2. For
    // bit 0 the lower mask is 0, and so is the rank.
    return static_cast<unsigned>(std::popcount(mask & (bitOf(position) - 1)));
}

}  // namespace

// A deep copy, since each block owns its records; the masks must be copied with them, or the ranks
// would no longer fit.
DetailsStore::DetailsStore(const DetailsStore& other)
    : blocks_(other.blocks_.size()), readCount_(other.readCount_), itemCount_(other.itemCount_) {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const Block& from = other.blocks_[b];
        Block& to = blocks_[b];
        to.read = from.read;
        to.present = from.present;
        const int count = std::popcount(from.present);
        if (count == 0) continue;
        to.items = std::make_unique<Packed[]>(static_cast<std::size_t>(count));
        std::memcpy(to.items.get(), from.items.get(), sizeof(Packed) * static_cast<std::size_t>(count));
    }
}

DetailsStore& DetailsStore::operator=(const DetailsStore& other) {
    // The copy is built in full before it is moved in, so a failed allocation leaves this store as
    // it was.
    if (this != &other) *this = DetailsStore(other);
    return *this;
}

DetailsStore::Packed DetailsStore::pack(const MediaDetails& d) {
    const auto taken = static_cast<std::uint64_t>(d.taken);
    // The time is split into two 32-bit halves because a 64-bit member would raise the alignment
    // to 8 and pad the record from 20 to 24 bytes.
    return Packed{d.width, d.height, (d.lengthMs & ~kWallClockBit) | (d.takenIsWallClock ? kWallClockBit : 0u),
                  static_cast<std::uint32_t>(taken), static_cast<std::uint32_t>(taken >> 32)};
}

MediaDetails DetailsStore::unpack(const Packed& p) {
    MediaDetails d;
    d.width = p.width;
    d.height = p.height;
    d.lengthMs = p.lengthAndFlag & ~kWallClockBit;
    d.takenIsWallClock = (p.lengthAndFlag & kWallClockBit) != 0;
    d.taken = static_cast<std::int64_t>((std::uint64_t{p.takenHigh} << 32) | p.takenLow);
    return d;
}

bool DetailsStore::isRead(std::uint64_t position) const {
    const std::uint64_t b = position / kBlock;
    return b < blocks_.size() && (blocks_[static_cast<std::size_t>(b)].read & bitOf(position)) != 0;
}

MediaDetails DetailsStore::at(std::uint64_t position) const {
    const std::uint64_t b = position / kBlock;
    if (b >= blocks_.size()) return {};
    const Block& block = blocks_[static_cast<std::size_t>(b)];
    if (!(block.present & bitOf(position))) return {};
    return unpack(block.items[rankIn(block.present, position)]);
}

void DetailsStore::put(std::uint64_t position, const MediaDetails& details) {
    const auto b = static_cast<std::size_t>(position / kBlock);
    if (b >= blocks_.size()) blocks_.resize(b + 1);
    Block& block = blocks_[b];
    const std::uint64_t bit = bitOf(position);
    // Counted only on the first read of a position; reading it again replaces its details but not
    // the count.
    if (!(block.read & bit)) ++readCount_;
    block.read |= bit;
    const unsigned rank = rankIn(block.present, position);
    const auto count = static_cast<unsigned>(std::popcount(block.present));
    const bool had = (block.present & bit) != 0;
    const bool has = !details.empty();
    if (had && has) {
        block.items[rank] = pack(details);
        return;
    }
    // Nothing found now or before: the read bit set above is all there is to record.
    if (had == has) return;
    // The block's items are reallocated to their exact count: a block holds at most 64,
    // and a spare slot in every block would cost as much as the details themselves.
    const unsigned newCount = has ? count + 1 : count - 1;
    // When the last record goes, newCount is 0 and items stays null; both copies below are then
    // empty ranges.
    std::unique_ptr<Packed[]> items = newCount ? std::make_unique<Packed[]>(newCount) : nullptr;
    const Packed* old = block.items.get();
    std::copy(old, old + rank, items.get());
    if (has) {
        items[rank] = pack(details);
        // Records from rank on move up one place. With 3 records and rank 1, old 0 stays at 0, the
        // new one takes 1, and old 1 and 2 go to 2 and 3.
        std::copy(old + rank, old + count, items.get() + rank + 1);
        block.present |= bit;
        ++itemCount_;
    } else {
        std::copy(old + rank + 1, old + count, items.get() + rank);
        block.present &= ~bit;
        --itemCount_;
    }
    block.items = std::move(items);
}

void DetailsStore::erase(const std::vector<std::uint64_t>& positions) {
    if (positions.empty() || readCount_ == 0) return;
    // The kept reads in ascending order go into new blocks one after another: each new
    // block is gathered in full, then given its exact allocation. Blocks before the first
    // erased position stay as they are; a block without an erased position moves as two
    // shifted words (a million reads would otherwise be moved one by one).
    const auto firstBlock = static_cast<std::size_t>(std::min<std::uint64_t>(positions.front() / kBlock, blocks_.size()));
    std::vector<Block> blocks;
    blocks.reserve(blocks_.size());
    std::move(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(firstBlock), std::back_inserter(blocks));
    const std::size_t kept = blocks.size();  // blocks moved whole: their items are in place
    // Records of the newest block only, in position order; a block has at most 64, so the array
    // cannot overflow as long as target flushes before opening the next block.
    Packed staged[kBlock];
    unsigned stagedCount = 0;
    auto flush = [&](Block& block) {
        if (stagedCount == 0) return;
        block.items = std::make_unique<Packed[]>(stagedCount);
        std::copy(staged, staged + stagedCount, block.items.get());
        stagedCount = 0;
    };
    // The block the moved reads at index to go into: the last one, or a new one after it.
    auto target = [&](std::size_t to) -> Block& {
        if (to >= blocks.size()) {
            // Moved positions only ascend, so opening a later block means the last one is
            // complete. Blocks below kept already own their records and must not be flushed into.
            if (blocks.size() > kept) flush(blocks.back());
            blocks.resize(to + 1);
        }
        return blocks[to];
    };
    std::size_t skipped = 0;  // erased positions before the one looked at
    for (std::size_t b = firstBlock; b < blocks_.size(); ++b) {
        const Block& from = blocks_[b];
        // Nothing to move; skipped catches up at the next block that has reads.
        if (!from.read) continue;
        const std::uint64_t start = b * kBlock;
        while (skipped < positions.size() && positions[skipped] < start) ++skipped;
        if (skipped == positions.size() || positions[skipped] >= start + kBlock) {
            // No erased position inside: every read moves by skipped, across two blocks at most.
            const std::uint64_t base = start - skipped;
            const auto to = static_cast<std::size_t>(base / kBlock);
            const unsigned shift = static_cast<unsigned>(base % kBlock);
            // Marks the reads that land in the lower target block. With start 128 and 3 erased
            // before it, base is 125, so the target is block 1 with shift 61 and the mask is
            // 0b111: bits 0 to 2 become bits 61 to 63, and the rest start at bit 0 of block 2. A
            // shift of 0 is taken apart because shifting a 64-bit value by 64 is undefined.
            const std::uint64_t lowMask = shift == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (kBlock - shift)) - 1;
            // The low records come first in items, so this count is where the array is split
            // between the two blocks.
            const unsigned lowItems = static_cast<unsigned>(std::popcount(from.present & lowMask));
            const unsigned allItems = static_cast<unsigned>(std::popcount(from.present));
            if (from.read & lowMask) {
                Block& low = target(to);
                low.read |= from.read << shift;
                low.present |= from.present << shift;
                std::copy(from.items.get(), from.items.get() + lowItems, staged + stagedCount);
                stagedCount += lowItems;
            }
            // Must follow the low part: target may flush the staged low records into their block
            // before the high ones are staged.
            if (shift != 0 && (from.read >> (kBlock - shift)) != 0) {
                Block& high = target(to + 1);
                high.read |= from.read >> (kBlock - shift);
                high.present |= from.present >> (kBlock - shift);
                std::copy(from.items.get() + lowItems, from.items.get() + allItems, staged + stagedCount);
                stagedCount += allItems - lowItems;
            }
            continue;
        }
        std::uint64_t read = from.read;
        while (read) {
            const std::uint64_t position = start + static_cast<std::uint64_t>(std::countr_zero(read));
            // Clears the lowest set bit, so the reads are visited in ascending order.
            read &= read - 1;
            while (skipped < positions.size() && positions[skipped] < position) ++skipped;
            // An erased read is dropped here; skipped counts it once a later position is looked
            // at.
            if (skipped < positions.size() && positions[skipped] == position) continue;
            // Erasing 2 and 5 moves a read at 6 to 4, as two erased positions lie before it.
            const std::uint64_t moved = position - skipped;
            Block& block = target(static_cast<std::size_t>(moved / kBlock));
            block.read |= bitOf(moved);
            if (from.present & bitOf(position)) {
                block.present |= bitOf(moved);
                staged[stagedCount++] = from.items[rankIn(from.present, position)];
            }
        }
    }
    // No later block follows to trigger the flush of the last one.
    if (blocks.size() > kept) flush(blocks.back());
    std::size_t reads = 0, items = 0;
    for (const Block& block : blocks) {
        reads += static_cast<std::size_t>(std::popcount(block.read));
        items += static_cast<std::size_t>(std::popcount(block.present));
    }
    blocks_ = std::move(blocks);
    readCount_ = reads;
    itemCount_ = items;
}

// Assigning a fresh store also gives back the table's memory, which clearing the vector would keep
// as capacity.
void DetailsStore::clear() { *this = DetailsStore(); }

// Uses the running record total, so no block has to be visited.
std::size_t DetailsStore::bytesHeld() const { return blocks_.capacity() * sizeof(Block) + itemCount_ * sizeof(Packed); }
