#include "StateJson.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <type_traits>

#include "core/StateFields.h"

namespace varkelo::replay {

namespace {

// Builds one JSON object key by key, commas included.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void open(const char* key = nullptr)
    {
        name(key);
        out_ += '{';
        first_ = true;
    }
    void close()
    {
        out_ += '}';
        first_ = false;
    }
    void openArray(const char* key)
    {
        name(key);
        out_ += '[';
        first_ = true;
    }
    void closeArray()
    {
        out_ += ']';
        first_ = false;
    }
    void integer(const char* key, long long value)
    {
        name(key);
        out_ += std::to_string(value);
    }
    void real(const char* key, float value)
    {
        name(key);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
        out_ += buffer;
    }

private:
    void name(const char* key)
    {
        if (!first_) {
            out_ += ',';
        }
        first_ = false;
        if (key != nullptr) {
            out_ += '"';
            out_ += key;
            out_ += "\":";
        }
    }

    std::string& out_;
    bool first_ = true;
};

// One entry of a record's line object: a number, a flag, an enum, or a
// nested record or array of records written by a function of its own.
struct Entry {
    const char* key = nullptr;
    int order = 0;
    bool real = false;
    long long integer = 0;
    float value = 0.0f;
    const void* nested = nullptr;
    void (*write)(JsonWriter&, const char* key, const void* nested) = nullptr;
};

void writeEntry(JsonWriter& json, const Entry& entry, const char* key)
{
    if (entry.write != nullptr) {
        entry.write(json, key, entry.nested);
    } else if (entry.real) {
        json.real(key, entry.value);
    } else {
        json.integer(key, entry.integer);
    }
}

template <typename R>
void writeObject(JsonWriter& json, const char* key, const void* record);
template <typename R, std::size_t N>
void writeRows(JsonWriter& json, const char* key, const void* records);
template <typename R, std::size_t N>
void writeColumns(JsonWriter& json, const char* key, const void* records);

// Walks a record's description and keeps the members that show in the line,
// in the line's order.
class LineEntries {
public:
    template <typename T>
    void field(FieldName name, const T& value, Line line = kHidden)
    {
        if (line.key == nullptr) {
            return;
        }
        Entry& entry = add(name, line);
        if constexpr (std::is_floating_point_v<T>) {
            entry.real = true;
            entry.value = value;
        } else {
            entry.integer = static_cast<long long>(value);
        }
    }
    template <typename R>
    void record(FieldName name, const R& record, Line line = kHidden)
    {
        if (line.key != nullptr) {
            Entry& entry = add(name, line);
            entry.nested = &record;
            entry.write = &writeObject<R>;
        }
    }
    template <typename R, std::size_t N>
    void records(FieldName name, const R (&records)[N], Line line = kHidden)
    {
        if (line.key != nullptr) {
            Entry& entry = add(name, line);
            entry.nested = &records;
            entry.write = line.byColumn ? &writeColumns<R, N> : &writeRows<R, N>;
        }
    }
    template <typename T>
    void unhashed(FieldName name, const T& value, const char*, Line line = kHidden)
    {
        if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
            field(name, value, line);
        }
    }

    // Puts the entries in the line's order: by place where the record gives
    // places, else as described.
    void sort()
    {
        std::stable_sort(entries_, entries_ + count_,
                         [](const Entry& a, const Entry& b) { return a.order < b.order; });
    }

    const Entry* begin() const { return entries_; }
    const Entry* end() const { return entries_ + count_; }
    int size() const { return count_; }
    const Entry& operator[](int i) const { return entries_[i]; }

private:
    Entry& add(FieldName name, Line line)
    {
        Entry& entry = entries_[count_];
        entry.key = line.key[0] == '\0' ? name.text : line.key;
        entry.order = line.place >= 0 ? line.place : count_;
        ++count_;
        return entry;
    }

    Entry entries_[16];
    int count_ = 0;
};

int flyingShots(const EnemySlot& slot)
{
    int count = 0;
    for (const EnemyShot& shot : slot.shots) {
        count += shot.active ? 1 : 0;
    }
    return count;
}

// What the line shows beyond the stored fields: entries worked out when the
// line is printed, written before or after a record's stored ones.
template <typename R>
void writeWorkedOutFirst(JsonWriter&, const R&)
{
}
template <typename R>
void writeWorkedOutLast(JsonWriter&, const R&)
{
}

void writeWorkedOutFirst(JsonWriter& json, const PlayerShots& shots)
{
    int flying = 0;
    for (const PlayerShot& shot : shots.shots) {
        flying += shot.active ? 1 : 0;
    }
    json.integer("active", flying);
}

void writeWorkedOutLast(JsonWriter& json, const PlayerStats& stats)
{
    // As the game shows it, saturated: --set may put in values far beyond
    // what play reaches.
    json.integer("score", score(stats));
}

void writeWorkedOutLast(JsonWriter& json, const EnemySlot& slot)
{
    json.integer("shots", flyingShots(slot));
}

// Of an array of records, the line shows every element, except of the enemy
// slots only those alive or flashing or with a shot in flight, each with its
// index first.
template <typename R>
bool showsRow(const R&)
{
    return true;
}
bool showsRow(const EnemySlot& slot)
{
    return slot.alive || slot.flashing || flyingShots(slot) > 0;
}

template <typename R>
void writeRowIndex(JsonWriter&, const R&, int)
{
}
void writeRowIndex(JsonWriter& json, const EnemySlot&, int i)
{
    json.integer("i", i);
}

template <typename R>
void writeFields(JsonWriter& json, const R& record)
{
    LineEntries entries;
    describe(entries, record);
    entries.sort();
    for (const Entry& entry : entries) {
        writeEntry(json, entry, entry.key);
    }
}

template <typename R>
void writeObject(JsonWriter& json, const char* key, const void* nested)
{
    const R& record = *static_cast<const R*>(nested);
    json.open(key);
    writeWorkedOutFirst(json, record);
    writeFields(json, record);
    writeWorkedOutLast(json, record);
    json.close();
}

template <typename R, std::size_t N>
void writeRows(JsonWriter& json, const char* key, const void* nested)
{
    const R(&records)[N] = *static_cast<const R(*)[N]>(nested);
    json.openArray(key);
    for (int i = 0; i < static_cast<int>(N); ++i) {
        if (!showsRow(records[i])) {
            continue;
        }
        json.open();
        writeRowIndex(json, records[i], i);
        writeWorkedOutFirst(json, records[i]);
        writeFields(json, records[i]);
        writeWorkedOutLast(json, records[i]);
        json.close();
    }
    json.closeArray();
}

// Each shown member of the records as one array under its own key.
template <typename R, std::size_t N>
void writeColumns(JsonWriter& json, const char*, const void* nested)
{
    const R(&records)[N] = *static_cast<const R(*)[N]>(nested);
    LineEntries columns[N];
    for (std::size_t i = 0; i < N; ++i) {
        describe(columns[i], records[i]);
        columns[i].sort();
    }
    for (int k = 0; k < columns[0].size(); ++k) {
        json.openArray(columns[0][k].key);
        for (const LineEntries& column : columns) {
            writeEntry(json, column[k], nullptr);
        }
        json.closeArray();
    }
}

}  // namespace

std::string stateJson(const GameState& g)
{
    std::string out;
    out.reserve(1024);
    JsonWriter json(out);
    json.open();
    writeFields(json, g);
    json.close();
    return out;
}

}  // namespace varkelo::replay
