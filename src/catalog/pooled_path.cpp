#include "catalog/pooled_path.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

namespace {

// A block: its count of holders, then records of [offset of the record from the block's
// start: 4 bytes][length in code units: 4 bytes][the units][a zero unit], each record
// starting at a multiple of 4. A path is a pointer to its units; the offset finds the
// block from it, so a path needs no second pointer.
struct Block {
    std::atomic<std::size_t> holders;
    std::size_t bytes;  // the whole block, header included
};

constexpr std::size_t kHeader = (sizeof(Block) + 7) / 8 * 8;
constexpr std::size_t kRecordHead = 8;
// Large enough that the unused end of a full block is a small share of it, small enough
// that a block kept by a few surviving paths costs little.
constexpr std::size_t kBlockBytes = 64 * 1024;
// A longer path gets a block of its own, so that it never leaves most of a block unused.
constexpr std::size_t kOwnBlockFrom = kBlockBytes / 4;

std::atomic<std::size_t> liveBytes{0};

Block* newBlock(std::size_t bytes) {
    void* memory = ::operator new(bytes);
    liveBytes.fetch_add(bytes, std::memory_order_relaxed);
    return new (memory) Block{{1}, bytes};
}

void dropHolder(Block* block) noexcept {
    if (block->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    const std::size_t bytes = block->bytes;
    block->~Block();
    ::operator delete(static_cast<void*>(block));
    liveBytes.fetch_sub(bytes, std::memory_order_relaxed);
}

Block* blockOf(const wchar_t* chars) noexcept {
    const unsigned char* record = reinterpret_cast<const unsigned char*>(chars) - kRecordHead;
    std::uint32_t offset = 0;
    std::memcpy(&offset, record, sizeof offset);
    return reinterpret_cast<Block*>(const_cast<unsigned char*>(record) - offset);
}

std::size_t recordBytes(std::size_t length) { return (kRecordHead + (length + 1) * sizeof(wchar_t) + 3) / 4 * 4; }

// The block new paths go into; it counts as one holder until it is full. One for the
// process, behind a lock: a block per thread would need a thread_local with a destructor,
// which MinGW's emulated thread storage may free before that destructor runs. The lock
// is taken once a path, which a scan spends microseconds on anyway.
struct Appender {
    std::mutex lock;
    Block* block = nullptr;
    std::size_t used = 0;
    Appender() = default;
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;
    ~Appender() {
        if (block) dropHolder(block);
    }
};

Appender& appender() {
    static Appender shared;
    return shared;
}

const wchar_t* writeRecord(Block* block, std::size_t offset, std::wstring_view text) {
    unsigned char* record = reinterpret_cast<unsigned char*>(block) + offset;
    const std::uint32_t offset32 = static_cast<std::uint32_t>(offset);
    const std::uint32_t length32 = static_cast<std::uint32_t>(text.size());
    std::memcpy(record, &offset32, sizeof offset32);
    std::memcpy(record + 4, &length32, sizeof length32);
    wchar_t* chars = reinterpret_cast<wchar_t*>(record + kRecordHead);
    std::memcpy(chars, text.data(), text.size() * sizeof(wchar_t));
    chars[text.size()] = L'\0';
    return chars;
}

}  // namespace

const wchar_t* PooledPath::store(std::wstring_view text) {
    if (text.empty()) return nullptr;
    if (text.size() > 0x7fffffffu / sizeof(wchar_t)) throw std::length_error("path too long");
    const std::size_t bytes = recordBytes(text.size());
    if (bytes >= kOwnBlockFrom) {
        Block* own = newBlock(kHeader + bytes);  // its one holder is the path made here
        return writeRecord(own, kHeader, text);
    }
    Appender& into = appender();
    std::lock_guard<std::mutex> hold(into.lock);
    if (!into.block || into.used + bytes > kBlockBytes) {
        Block* fresh = newBlock(kBlockBytes);
        if (into.block) dropHolder(into.block);
        into.block = fresh;
        into.used = kHeader;
    }
    const wchar_t* chars = writeRecord(into.block, into.used, text);
    into.used += bytes;
    into.block->holders.fetch_add(1, std::memory_order_relaxed);
    return chars;
}

void PooledPath::retain(const wchar_t* chars) noexcept {
    if (chars) blockOf(chars)->holders.fetch_add(1, std::memory_order_relaxed);
}

void PooledPath::release(const wchar_t* chars) noexcept {
    if (chars) dropHolder(blockOf(chars));
}

std::size_t pooledPathBytes() { return liveBytes.load(std::memory_order_relaxed); }
