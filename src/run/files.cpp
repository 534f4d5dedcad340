#include "run/files.h"

#include <filesystem>
#include <system_error>

#include "common/buffer_sizes.h"

namespace sped {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kPiece = sizes::kFileBufferBytes;  // bytes written to the file at once
}

bool file_exists(const std::string& name) {
    if (name.empty()) return false;
    std::error_code ec;
    fs::file_status s = fs::status(fs::path(name), ec);
    return !ec && fs::exists(s) && !fs::is_directory(s);
}

void delete_file(const std::string& name) {
    if (!file_exists(name)) return;
    std::error_code ec;
    fs::remove(fs::path(name), ec);
}

bool has_extension(std::string_view path) {
    std::size_t slash = path.find_last_of("\\/");
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return last.find('.') != std::string_view::npos;
}

AtomicFile::AtomicFile(std::string final_name) : final_(std::move(final_name)) {
    if (final_.empty()) return;
    temp_ = final_ + ".spedtmp";
    file_ = std::fopen(temp_.c_str(), "wb");
    if (file_) buffer_.reserve(kPiece);
}

AtomicFile::~AtomicFile() { abandon(); }

void AtomicFile::write(std::string_view bytes) {
    if (!file_) return;
    buffer_.append(bytes);
    if (buffer_.size() >= kPiece) flush_buffer();
}

void AtomicFile::flush_buffer() {
    if (!file_ || buffer_.empty()) return;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) abandon();
    buffer_.clear();
}

void AtomicFile::abandon() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    fs::remove(fs::path(temp_), ec);
}

bool AtomicFile::commit() {
    if (!file_) return false;
    flush_buffer();
    if (!file_) return false;
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    std::error_code ec;
    if (ok) {
        // A file left under the final name would make the rename fail on
        // Windows; a directory there is never removed and makes it fail.
        delete_file(final_);
        fs::rename(fs::path(temp_), fs::path(final_), ec);
        if (!ec) return true;
    }
    fs::remove(fs::path(temp_), ec);
    return false;
}

}  // namespace sped
