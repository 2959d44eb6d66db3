#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/GameState.h"
#include "core/StateChecksum.h"
#include "core/StateFields.h"
#include "state_support.h"

namespace varkelo {
namespace {

std::string fieldText(FieldName name)
{
    std::string text = name.text;
    for (const int index : name.index) {
        if (index >= 0) {
            text += '[';
            text += std::to_string(index);
            text += ']';
        }
    }
    return text;
}

// One step away from a value: the next number, the other flag, the next
// float, another enum value; a key byte goes from down to up or back.
template <typename T>
void step(T& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        value = !value;
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        value = value != 0 ? 0 : 1;
    } else if constexpr (std::is_floating_point_v<T>) {
        value = std::nextafter(value, std::numeric_limits<T>::infinity());
    } else if constexpr (std::is_enum_v<T>) {
        value = static_cast<T>(static_cast<std::underlying_type_t<T>>(value) + 1);
    } else {
        value = value == std::numeric_limits<T>::max() ? value - 1 : value + 1;
    }
}

// Steps each hashed field of the state in turn and requires the checksum to
// change, then puts it back; a member left out of the checksum must not
// change it. Of the long arrays of records (enemy slots, shots) it steps the
// first two, the middle and the last element, which the same lines of the
// description name as all the others.
class StepEachField {
public:
    explicit StepEachField(GameState& g) : g_(g), base_(stateChecksum(g)) {}

    template <typename T>
    void field(FieldName name, T& value, Line = kHidden)
    {
        const T kept = value;
        step(value);
        if (stateChecksum(g_) == base_) {
            ADD_FAILURE() << path_ << fieldText(name) << " is not in the state checksum";
        }
        value = kept;
        ++stepped;
    }
    template <typename R>
    void record(FieldName name, R& record, Line = kHidden)
    {
        enter(fieldText(name));
        describe(*this, record);
        leave();
    }
    template <typename R, std::size_t N>
    void records(FieldName name, R (&records)[N], Line = kHidden)
    {
        const int n = static_cast<int>(N);
        std::set<int> chosen;
        for (int i = 0; i < n; ++i) {
            if (n <= 16 || i < 2 || i == n / 2 || i == n - 1) {
                chosen.insert(i);
            }
        }
        for (const int i : chosen) {
            enter(fieldText(FieldName{name.text, i}));
            describe(*this, records[i]);
            leave();
        }
    }
    template <typename T>
    void unhashed(FieldName name, T& value, const char*, Line = kHidden)
    {
        if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
            const T kept = value;
            step(value);
            EXPECT_EQ(stateChecksum(g_), base_)
                << path_ << fieldText(name) << " is left out of the checksum but changes it";
            value = kept;
        }
    }

    int stepped = 0;

private:
    void enter(const std::string& name)
    {
        marks_.push_back(path_.size());
        path_ += name;
        path_ += '.';
    }
    void leave()
    {
        path_.resize(marks_.back());
        marks_.pop_back();
    }

    GameState& g_;
    const std::uint64_t base_;
    std::string path_;
    std::vector<std::size_t> marks_;
};

TEST(StateFields, EveryFieldOfAMidGameStateTakesPartInTheChecksum)
{
    const auto g = test::midGameState();
    const std::uint64_t before = stateChecksum(*g);
    StepEachField fields(*g);
    describe(fields, *g);
    EXPECT_GT(fields.stepped, 0);
    EXPECT_EQ(stateChecksum(*g), before) << "a step was not put back";
}

// ---------------------------------------------------------------------------
// Layout: every byte of a record is in a described member or is padding.

struct Span {
    std::size_t offset;
    std::size_t size;
    std::size_t align;
    std::string name;
};

// A record built on memory filled with one byte value: the bytes its
// initialisers do not write keep that value.
template <typename R>
class Built {
public:
    explicit Built(unsigned char fill)
        : memory_(::operator new (sizeof(R), std::align_val_t{alignof(R)}))
    {
        std::memset(memory_, fill, sizeof(R));
        record_ = new (memory_) R;
    }
    ~Built()
    {
        record_->~R();
        ::operator delete (memory_, std::align_val_t{alignof(R)});
    }
    Built(const Built&) = delete;
    Built& operator=(const Built&) = delete;

    R& record() { return *record_; }
    const unsigned char* bytes() const { return static_cast<const unsigned char*>(memory_); }

private:
    void* memory_;
    R* record_;
};

class CheckLayout;

// Collects where the described members of one record lie; the records
// nested in it are checked in turn, each as a record of its own.
class MemberSpans {
public:
    MemberSpans(const void* base, CheckLayout& nested) : base_(base), nested_(nested) {}

    template <typename T>
    void field(FieldName name, T& value, Line = kHidden)
    {
        add(&value, sizeof value, alignof(T), fieldText(name));
    }
    template <typename R>
    void record(FieldName name, R& record, Line = kHidden);
    template <typename R, std::size_t N>
    void records(FieldName name, R (&records)[N], Line = kHidden);
    template <typename T>
    void unhashed(FieldName name, T& value, const char* why, Line = kHidden)
    {
        EXPECT_NE(std::string(why), "") << fieldText(name) << " is left out without a reason";
        add(&value, sizeof value, alignof(T), fieldText(name));
    }

    std::vector<Span> spans;

private:
    void add(const void* at, std::size_t size, std::size_t align, std::string name)
    {
        const auto offset = static_cast<std::size_t>(static_cast<const char*>(at) -
                                                     static_cast<const char*>(base_));
        spans.push_back({offset, size, align, std::move(name)});
    }

    const void* base_;
    CheckLayout& nested_;
};

std::size_t alignUp(std::size_t at, std::size_t align)
{
    return (at + align - 1) / align * align;
}

class CheckLayout {
public:
    template <typename R>
    void check(const char* recordName)
    {
        if (!seen_.insert(typeid(R).name()).second) {
            return;
        }
        SCOPED_TRACE(recordName);
        Built<R> filledLow(0x55);
        Built<R> filledHigh(0xaa);
        MemberSpans members(&filledLow.record(), *this);
        describe(members, filledLow.record());
        std::vector<Span>& spans = members.spans;
        std::sort(spans.begin(), spans.end(),
                  [](const Span& a, const Span& b) { return a.offset < b.offset; });

        // Between two members, and after the last, only the bytes that
        // alignment leaves and that no initialiser writes.
        std::size_t end = 0;
        std::string before = "the start";
        for (std::size_t i = 0; i <= spans.size(); ++i) {
            const bool last = i == spans.size();
            const std::size_t next = last ? sizeof(R) : spans[i].offset;
            const std::size_t align = last ? alignof(R) : spans[i].align;
            const std::string after = last ? std::string("the end") : spans[i].name;
            if (next < end) {
                ADD_FAILURE() << recordName << ": " << after << " overlaps " << before;
            } else if (next > end) {
                bool written = false;
                for (std::size_t b = end; b < next; ++b) {
                    written = written || filledLow.bytes()[b] == filledHigh.bytes()[b];
                }
                if (alignUp(end, align) != next || written) {
                    ADD_FAILURE() << recordName << ": bytes " << end << " to " << next - 1
                                  << ", between " << before << " and " << after
                                  << ", are in no member of the description";
                }
            }
            if (!last) {
                end = std::max(end, spans[i].offset + spans[i].size);
                before = spans[i].name;
            }
        }
        ++checked;
    }

    int checked = 0;

private:
    std::set<std::string> seen_;
};

template <typename R>
void MemberSpans::record(FieldName name, R& record, Line)
{
    add(&record, sizeof record, alignof(R), fieldText(name));
    nested_.check<R>(name.text);
}

template <typename R, std::size_t N>
void MemberSpans::records(FieldName name, R (&records)[N], Line)
{
    add(&records, sizeof records, alignof(R), fieldText(name));
    nested_.check<R>(name.text);
}

TEST(StateFields, TheDescriptionNamesEveryByteOfEveryRecord)
{
    CheckLayout layout;
    layout.check<GameState>("GameState");
    EXPECT_GE(layout.checked, 2);
}

}  // namespace
}  // namespace varkelo
