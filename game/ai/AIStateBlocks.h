#pragma once
// Room for a bot's AI states, made with the bot. A bot changes state a few times a race, always
// from inside a race frame, so the states come from a handful of fixed blocks instead of the heap.
// The allocator holds the blocks alive: a state outliving its bot still returns its block safely.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace skylane {

class AIStateBlocks {
public:
    static constexpr size_t BlockSize = 256;  // a state with its shared count
    explicit AIStateBlocks(int count)
        : _storage(new std::byte[BlockSize * (size_t)count]), _end(_storage.get() + BlockSize * (size_t)count) {
        _free.reserve((size_t)count);
        for (int i = count - 1; i >= 0; --i) _free.push_back(_storage.get() + BlockSize * (size_t)i);
    }
    void* Take(size_t bytes) {
        if (bytes > BlockSize || _free.empty()) return ::operator new(bytes);  // more at once than planned
        void* p = _free.back();
        _free.pop_back();
        return p;
    }
    void Give(void* p) {
        auto* b = static_cast<std::byte*>(p);
        if (b >= _storage.get() && b < _end)
            _free.push_back(b);
        else
            ::operator delete(p);
    }

private:
    std::unique_ptr<std::byte[]> _storage;
    std::byte* _end;
    std::vector<void*> _free;
};

template <typename T>
struct AIStateAllocator {
    using value_type = T;
    std::shared_ptr<AIStateBlocks> blocks;
    explicit AIStateAllocator(std::shared_ptr<AIStateBlocks> b) : blocks(std::move(b)) {}
    template <typename U>
    AIStateAllocator(const AIStateAllocator<U>& o) : blocks(o.blocks) {}
    T* allocate(size_t n) { return static_cast<T*>(blocks->Take(n * sizeof(T))); }
    void deallocate(T* p, size_t) { blocks->Give(p); }
    template <typename U>
    bool operator==(const AIStateAllocator<U>& o) const { return blocks == o.blocks; }
};

}  // namespace skylane
