#pragma once

namespace varkelo::test {

// Counts the heap allocations this thread makes while it lives.
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    long sinceStart() const;

private:
    long start_;
};

}  // namespace varkelo::test
