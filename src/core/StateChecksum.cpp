#include "core/StateChecksum.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "core/StateFields.h"

namespace varkelo {

namespace {

// Mixes in the values fed to it one 64-bit word at a time, each value as its
// own fixed-width number, so the struct padding never takes part.
class Hash {
public:
    void add(std::uint64_t value)
    {
        state_ = (state_ ^ value) * 0x9e3779b97f4a7c15ull;
        state_ ^= state_ >> 29;
    }
    void add(std::int64_t value) { add(static_cast<std::uint64_t>(value)); }
    void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void add(std::int8_t value) { add(static_cast<int>(value)); }
    void add(std::uint32_t value) { add(static_cast<std::uint64_t>(value)); }
    void add(bool value) { add(static_cast<std::uint64_t>(value ? 1 : 0)); }
    // A key byte: down (any value but 0) or up.
    void add(std::uint8_t value) { add(value != 0); }
    void add(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    template <typename Enum>
    requires std::is_enum_v<Enum>
    void add(Enum value) { add(static_cast<std::int64_t>(value)); }

    std::uint64_t value() const { return state_; }

private:
    std::uint64_t state_ = 0xcbf29ce484222325ull;  // any fixed start
};

// Feeds every hashed field of the description to the hash, in its order.
class HashFields {
public:
    template <typename T>
    void field(FieldName, const T& value, Line = kHidden)
    {
        hash.add(value);
    }
    template <typename R>
    void record(FieldName, const R& record, Line = kHidden)
    {
        describe(*this, record);
    }
    template <typename R, std::size_t N>
    void records(FieldName, const R (&records)[N], Line = kHidden)
    {
        for (const R& record : records) {
            describe(*this, record);
        }
    }
    template <typename T>
    void unhashed(FieldName, const T&, const char*, Line = kHidden)
    {
    }

    Hash hash;
};

}  // namespace

std::uint64_t stateChecksum(const GameState& g)
{
    HashFields fields;
    describe(fields, g);
    return fields.hash.value();
}

}  // namespace varkelo
