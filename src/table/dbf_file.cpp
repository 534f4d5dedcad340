/*
 * Writes a table's records as a dBASE III file and its record order as an index file, and reads a
 * table file back whole. Each writer builds the bytes in a string that FileOut hands to an
 * AtomicFile in large pieces. The file appears under its name only at close(); a FileOut destroyed
 * before that leaves the name as it was. The reader checks the header, the field descriptors and
 * the record size against one another.
 */
#include "table/dbf_file.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "common/date.h"
#include "common/buffer_sizes.h"
#include "common/failure.h"
#include "common/number.h"
#include "table/atomic_file.h"

namespace sped::table {

namespace {

constexpr std::size_t kFlushAt = sizes::kFileBufferBytes;

// The low byte comes first: put32 writes the low 16 bits, then the high 16 bits, so 0x12345678
// becomes 78 56 34 12.
void put16(std::string& out, std::size_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::size_t v) {
    put16(out, v & 0xFFFF);
    put16(out, (v >> 16) & 0xFFFF);
}

// Reads back that order; the caller must first make sure that the bytes at `at + 1` (or at `at +
// 3` for get32) exist.
std::size_t get16(std::string_view s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | (static_cast<std::size_t>(static_cast<unsigned char>(s[at + 1])) << 8);
}

std::size_t get32(std::string_view s, std::size_t at) {
    return get16(s, at) | (get16(s, at + 2) << 16);
}

// Builds the file in a buffer written in large pieces; the file appears
// under its name only when whole, so a failed write (a full disk) leaves the
// last whole version there. A failed write is a RuntimeFailure.
class FileOut {
public:
    explicit FileOut(const std::string& path) : file_(path, Durability::Plain) {
        buf_.reserve(kFlushAt + 1024);
    }
    std::string& buf() { return buf_; }
    void maybe_flush() {
        if (buf_.size() >= kFlushAt) flush();
    }
    void close() {
        flush();
        file_.commit();
    }

private:
    void flush() {
        file_.write(buf_);
        buf_.clear();
    }

    AtomicFile file_;
    std::string buf_;
};

// Appends the field at its full width: a text padded with blanks, a number through append_num_text
// with its width and decimals, and a date as its storage text.
void append_field(std::string& out, const FieldDef& f, const RowStore& rows, std::size_t r, int i) {
    switch (f.type) {
        case FieldType::Text: {
            std::string_view t = rows.text(r, i);
            out.append(t);
            out.append(static_cast<std::size_t>(f.width) - t.size(), ' ');
            break;
        }
        case FieldType::Number:
            append_num_text(out, rows.number(r, i), f.width, f.decimals);
            break;
        case FieldType::Date:
            out += date_storage(Date::from_serial(rows.date(r, i)));
            break;
    }
}

}  // namespace

void write_table_file(const std::string& path, const std::vector<FieldDef>& fields,
                      const RowStore& rows, const std::vector<std::uint8_t>& deleted) {
    FileOut file(path);
    std::string& out = file.buf();
    // One byte for the delete flag plus each field's width; fields of widths 10 and 8 give 19.
    std::size_t record_size = 1;
    for (const FieldDef& f : fields) record_size += static_cast<std::size_t>(f.width);
    Date now = today();
    out += '\x03';
    out += static_cast<char>(now.empty() ? 0 : (now.year() - 1900) & 0xFF);
    out += static_cast<char>(now.month());
    out += static_cast<char>(now.day());
    put32(out, rows.size());
    // The header size, which is also where the first record starts: 32 bytes, 32 per descriptor,
    // and the 0x0D. Three fields give 32 + 96 + 1 = 129.
    put16(out, 32 + 32 * fields.size() + 1);
    put16(out, record_size);
    out.append(20, '\0');
    for (const FieldDef& f : fields) {
        // The name, at most 10 characters and upper-cased, leaves byte 10 zero so that the reader
        // can find its end; the type goes at 11, the width at 16 and the decimals at 17.
        char desc[32] = {};
        for (std::size_t k = 0; k < f.name.size() && k < 10; ++k) {
            char c = f.name[k];
            desc[k] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
        desc[11] = static_cast<char>(f.type);
        desc[16] = static_cast<char>(f.width);
        desc[17] = static_cast<char>(f.decimals);
        out.append(desc, sizeof desc);
    }
    out += '\x0D';
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Records past the end of `deleted` are written as not deleted.
        out += r < deleted.size() && deleted[r] ? '*' : ' ';
        for (std::size_t i = 0; i < fields.size(); ++i)
            append_field(out, fields[i], rows, r, static_cast<int>(i));
        // This is checked once per record, so the buffer can pass kFlushAt by up to one record
        // before it is handed over.
        file.maybe_flush();
    }
    out += '\x1A';
    file.close();
}

void write_index_file(const std::string& path, std::string_view table_file, std::string_view key,
                      const std::vector<std::uint32_t>& order) {
    FileOut file(path);
    std::string& out = file.buf();
    out += "SPEDCONV INDEX 1\r\nTABLE ";
    out += table_file;
    out += "\r\nKEY ";
    out += key;
    out += "\r\nRECORDS ";
    out += std::to_string(order.size());
    out += "\r\n\x1A";
    // For example, the order {2, 0, 1} writes 02 00 00 00, 00 00 00 00, 01 00 00 00.
    for (std::uint32_t r : order) {
        put32(out, r);
        file.maybe_flush();
    }
    file.close();
}

TableFile read_table_file(const std::string& path) {
    TableFile t;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw RuntimeFailure("Cannot open the file " + path);
        std::ostringstream s;
        s << in.rdbuf();
        t.bytes = std::move(s).str();
    }
    const std::string_view b = t.bytes;
    auto bad = [&]() { return RuntimeFailure("Not a table file: " + path); };
    if (b.size() < 33 || b[0] != '\x03') throw bad();
    t.count = get32(b, 4);
    t.first_record = get16(b, 8);
    t.record_size = get16(b, 10);
    std::size_t width = 1;
    // The loop stops at the 0x0D, or when a whole descriptor would no longer end before
    // first_record - 1.
    for (std::size_t at = 32; at + 32 <= t.first_record - 1 && b[at] != '\x0D'; at += 32) {
        std::string_view name = b.substr(at, 11);
        name = name.substr(0, name.find('\0'));
        t.names.emplace_back(name);
        auto type = static_cast<FieldType>(b[at + 11]);
        if (type != FieldType::Text && type != FieldType::Number && type != FieldType::Date)
            throw bad();
        t.fields.push_back({{}, type, static_cast<unsigned char>(b[at + 16]),
                            static_cast<unsigned char>(b[at + 17])});
        width += static_cast<unsigned char>(b[at + 16]);
    }
    // The names are viewed only now, because emplace_back may move the strings of earlier names
    // while the loop runs.
    for (std::size_t i = 0; i < t.fields.size(); ++i) t.fields[i].name = t.names[i];
    // The trailing 0x1A is not required. The records only have to fit within the bytes that were
    // read.
    if (t.fields.empty() || width != t.record_size ||
        t.first_record + t.count * t.record_size > b.size())
        throw bad();
    return t;
}

}  // namespace sped::table
